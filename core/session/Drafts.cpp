#include "Drafts.h"

#include "AtomicFile.h"
#include "Exception.h"
#include "Paths.h"
#include "caDiaryFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

constexpr char kInfoHeader[] = "Tavrin draft 1";
// A draft's note is three short lines; anything larger is not ours.
constexpr unsigned long long kMaxInfoSize = 64 * 1024;

// Paths are bytes, and need not be valid UTF-8; the note keeps them as
// percent escapes, which survive any text handling and hold no line break.
std::string Escaped(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toPercentEncoding().toStdString();
}

std::string Unescaped(const std::string& text)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

std::string BaseText(const TDraftBase& base)
{
    if (!base)
        return {};
    return std::to_string(base->device) + ' ' + std::to_string(base->inode) + ' ' + std::to_string(base->size) + ' ' +
           std::to_string(base->modifiedNs);
}

std::optional<TDraftBase> BaseFrom(const std::string& text)
{
    if (text.empty())
        return TDraftBase();
    TFileStamp stamp;
    std::istringstream in(text);
    if (!(in >> stamp.device >> stamp.inode >> stamp.size >> stamp.modifiedNs))
        return std::nullopt;
    return TDraftBase(stamp);
}

// One diary file may be named in more than one spelling ("a//b.doc",
// "a/./b.doc"): a draft is found by the path's plain form.
std::string KeyOf(const std::string& docPath)
{
    return std::filesystem::path(docPath).lexically_normal().string();
}

bool SameContent(const TFileStamp& a, const TFileStamp& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

}  // namespace

bool ChangedSince(const std::string& path, const TDraftBase& base)
{
    const std::optional<TFileStamp> now = StampOf(path);
    if (!now || !base)
        return now.has_value() != base.has_value();
    return !SameContent(*now, *base);
}

std::string TDraftStore::DefaultFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    return PathFromQString(cache + QStringLiteral("/drafts"));
}

TDraftStore::TDraftStore(std::string folder) : FFolder(std::move(folder)) {}

std::string TDraftStore::FileOf(const std::string& docPath, const char* extension) const
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(KeyOf(docPath)), QCryptographicHash::Sha1).toHex();
    return FFolder + '/' + hash.toStdString() + extension;
}

int TDraftStore::Restore()
{
    if (FFolder.empty())
        return 0;
    const QStringList notes =
        QDir(QStringFromPath(FFolder)).entryList({QStringLiteral("*.info")}, QDir::Files | QDir::Hidden);
    int found = 0;
    for (const QString& name : notes) {
        const std::string notePath = FFolder + '/' + PathFromQString(name);
        try {
            std::istringstream note(ReadWholeFile(notePath, kMaxInfoSize));
            std::string line;
            if (!std::getline(note, line) || line != kInfoHeader)
                continue;
            TDraft draft;
            std::optional<TDraftBase> base;
            while (std::getline(note, line)) {
                const auto equals = line.find('=');
                if (equals == std::string::npos)
                    continue;
                const std::string key = line.substr(0, equals);
                const std::string value = line.substr(equals + 1);
                if (key == "DiaryFile")
                    draft.docPath = Unescaped(value);
                else if (key == "Picture")
                    draft.picturePath = Unescaped(value);
                else if (key == "Base")
                    base = BaseFrom(value);
            }
            // A note must name the file it was made for: one whose name is
            // not the hash of its diary path belongs to nobody.
            if (draft.docPath.empty() || !base || FileOf(draft.docPath, ".info") != notePath)
                continue;
            draft.base = *base;
            draft.document = ReadDiaryFile(FileOf(draft.docPath, ".rtf"));
            FDrafts[KeyOf(draft.docPath)] = std::move(draft);
            ++found;
        } catch (const std::exception&) {
            // Half a draft (a crash between its two writes) or a file of
            // someone else's: left as it is, and not shown.
        }
    }
    return found;
}

const TDraft* TDraftStore::Find(const std::string& docPath) const
{
    const auto found = FDrafts.find(KeyOf(docPath));
    return found == FDrafts.end() ? nullptr : &found->second;
}

std::vector<const TDraft*> TDraftStore::All() const
{
    std::vector<const TDraft*> all;
    all.reserve(FDrafts.size());
    for (const auto& [path, draft] : FDrafts)
        all.push_back(&draft);
    return all;
}

std::string TDraftStore::Keep(TDraft draft)
{
    const std::string docPath = draft.docPath;
    TDraft& kept = FDrafts[KeyOf(docPath)] = std::move(draft);
    if (FFolder.empty())
        return {};
    try {
        // The words are the person's own: the folder is theirs alone.
        if (!QDir().mkpath(QStringFromPath(FFolder)))
            throw EWriteError(FFolder + ": cannot create the folder", 0);
        QFile::setPermissions(QStringFromPath(FFolder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
        // The note first: a crash between the two writes leaves a note
        // without its entry, which the next start ignores, rather than an
        // entry nobody can place.
        const std::string note = std::string(kInfoHeader) + "\nDiaryFile=" + Escaped(kept.docPath) +
                                 "\nPicture=" + Escaped(kept.picturePath) + "\nBase=" + BaseText(kept.base) + "\n";
        WriteFileAtomic(FileOf(docPath, ".info"), note);
        WriteDiaryFile(FileOf(docPath, ".rtf"), kept.document);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

void TDraftStore::Drop(const std::string& docPath)
{
    if (!FFolder.empty()) {
        // The entry first: without it a note is ignored.
        std::remove(FileOf(docPath, ".rtf").c_str());
        std::remove(FileOf(docPath, ".info").c_str());
    }
    // Last: docPath may be the draft's own.
    FDrafts.erase(KeyOf(docPath));
}

void TDraftStore::DropAll()
{
    while (!FDrafts.empty())
        Drop(FDrafts.begin()->first);
}
