#include "DiaryIndex.h"
#include "DiaryIndexSql.h"

#include "FileStamp.h"
#include "Files.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

// Diary files left behind by pictures a file manager renamed or moved: the
// search for the pictures they belong to, by the fingerprints the refresh
// took, and what the index keeps once the person has answered.

using namespace DiaryIndexInternal;

namespace {

// A diary file without a picture, as its fingerprint row knows it.
struct LeftBehind {
    std::string docPath;
    std::string picturePath;
    TPictureFingerprint print;
    std::vector<std::size_t> pictures;  // the list's pictures that match
};

std::string StdString(const QVariant& bytes)
{
    const QByteArray array = bytes.toByteArray();
    return std::string(array.constData(), static_cast<std::size_t>(array.size()));
}

// As the refresh names a picture's diary file: its name up to the last dot,
// then ".doc".
void DiaryPathOf(std::string_view picture, std::string& docPath)
{
    const std::size_t slash = picture.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : picture.substr(0, slash + 1);
    const std::string_view file = picture.substr(folder.size());
    docPath.assign(folder);
    docPath.append(file.substr(0, file.rfind('.')));
    docPath += ".doc";
}

// Compared as spelt without doubled slashes or dots: a walk of "/photos/"
// lists "/photos//a.jpg", one of "/photos" "/photos/a.jpg".
bool Inside(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    const std::string file = std::filesystem::path(path).lexically_normal().string();
    std::string prefix = std::filesystem::path(folder).lexically_normal().string();
    if (prefix.back() != '/')
        prefix += '/';
    return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<TReattachOffer> TDiaryIndex::FindMovedPictures(const std::vector<std::string>& picturePaths,
                                                           const std::string& scanFolder,
                                                           const RefreshCancelled& cancelled)
{
    if (!FOpen || FReader)
        return {};
    const auto stop = [&] { return cancelled && cancelled(); };
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        // Rows whose diary file no picture of the list leads to: the refresh
        // that ran before dropped their entries and kept their fingerprints.
        std::vector<LeftBehind> left;
        std::vector<std::string> gone;
        {
            QSqlQuery rows = Exec(db,
                                  "SELECT docPath, picturePath, size, hash FROM prints p"
                                  " WHERE NOT EXISTS (SELECT 1 FROM entries e WHERE e.docPath = p.docPath)");
            while (rows.next()) {
                LeftBehind row{StdString(rows.value(0)), StdString(rows.value(1)),
                               {rows.value(2).toLongLong(), static_cast<std::uint64_t>(rows.value(3).toLongLong())},
                               {}};
                // Another scan folder's diary files wait for a walk of theirs.
                if (!Inside(row.docPath, scanFolder))
                    continue;
                const std::optional<TFileStatus> doc = StatusOf(row.docPath);
                if (!doc) {
                    if (NothingAt(row.docPath))
                        gone.push_back(row.docPath);
                    continue;
                }
                // A picture still in its place is out of the list for another
                // reason (the file types chosen): its diary file stays its own.
                if (doc->type == TFileType::Regular && NothingAt(row.picturePath))
                    left.push_back(std::move(row));
            }
        }
        if (!gone.empty()) {
            Transaction transaction(db);
            QSqlQuery drop = Prepare(db, "DELETE FROM prints WHERE docPath = ?");
            for (const std::string& docPath : gone) {
                drop.bindValue(0, Bytes(docPath));
                Exec(drop);
            }
            transaction.Commit();
        }
        if (left.empty())
            return {};

        std::unordered_multimap<std::int64_t, std::size_t> bySize;
        for (std::size_t i = 0; i < left.size(); ++i)
            bySize.emplace(left[i].print.size, i);
        std::unordered_set<std::string> withEntry;
        {
            QSqlQuery rows = Exec(db, "SELECT docPath FROM entries");
            while (rows.next())
                withEntry.insert(StdString(rows.value(0)));
        }

        // Every picture of the list without an entry: a stat, and its
        // fingerprint only when a diary file left behind has its size.
        std::unordered_map<std::size_t, int> claims;  // picture → how many diary files match it
        TFolderStamps folders;
        std::string docPath;
        for (std::size_t i = 0; i < picturePaths.size(); ++i) {
            if ((i & 1023) == 0 && stop())
                return {};
            const std::string& picture = picturePaths[i];
            DiaryPathOf(picture, docPath);
            if (withEntry.contains(docPath))
                continue;
            const std::size_t slash = picture.rfind('/');
            const std::string_view folder =
                slash == std::string::npos ? std::string_view() : std::string_view(picture).substr(0, slash + 1);
            const std::optional<TFileStamp> stamp = folders.StampOf(folder, picture.substr(folder.size()), picture);
            if (!stamp)
                continue;
            const auto [first, last] = bySize.equal_range(stamp->size);
            if (first == last)
                continue;
            const std::optional<TPictureFingerprint> print = FingerprintOf(picture);
            if (!print)
                continue;
            for (auto match = first; match != last; ++match) {
                if (left[match->second].print == *print) {
                    left[match->second].pictures.push_back(i);
                    ++claims[i];
                }
            }
        }

        // Only a match without a rival: copies of one picture, or two diary
        // files of one, are the person's to sort out.
        std::vector<TReattachOffer> offers;
        QSqlQuery declined = Prepare(db, "SELECT 1 FROM declined WHERE docPath = ? AND picturePath = ?");
        for (const LeftBehind& row : left) {
            if (row.pictures.size() != 1 || claims[row.pictures.front()] != 1)
                continue;
            const std::string& picture = picturePaths[row.pictures.front()];
            declined.bindValue(0, Bytes(row.docPath));
            declined.bindValue(1, Bytes(picture));
            Exec(declined);
            const bool no = declined.next();
            declined.finish();
            if (no)
                continue;
            std::string newDocPath;
            DiaryPathOf(picture, newDocPath);
            if (!NothingAt(newDocPath))
                continue;
            offers.push_back({row.docPath, row.picturePath, picture, newDocPath});
        }
        std::sort(offers.begin(), offers.end(),
                  [](const TReattachOffer& a, const TReattachOffer& b) { return a.picturePath < b.picturePath; });
        return offers;
    } catch (const SqlFailure&) {
        // The offer is a convenience: without it every diary file stays
        // where it is, and the next walk looks again.
        FKnownValid = false;
        return {};
    }
}

std::string TDiaryIndex::Reattached(const std::string& oldDocPath, const std::string& newDocPath,
                                    const std::string& picturePath)
{
    const std::string forgot = Forget(oldDocPath);
    const std::string updated = Update(newDocPath, picturePath);
    return forgot.empty() ? updated : forgot;
}

std::string TDiaryIndex::Decline(const std::vector<TReattachOffer>& offers)
{
    if (!FOpen || FReader)
        return FNote.empty() ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available."))
                             : FNote;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        Transaction transaction(db);
        QSqlQuery insert = Prepare(db, "INSERT OR IGNORE INTO declined(docPath, picturePath) VALUES(?, ?)");
        for (const TReattachOffer& offer : offers) {
            insert.bindValue(0, Bytes(offer.docPath));
            insert.bindValue(1, Bytes(offer.picturePath));
            Exec(insert);
        }
        transaction.Commit();
        return {};
    } catch (const SqlFailure& failure) {
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not keep the answer: %1."),
                         {failure.message});
    }
}

std::optional<TPictureFingerprint> TDiaryIndex::PrintOf(const std::string& docPath)
{
    if (!FOpen)
        return std::nullopt;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        QSqlQuery query = Prepare(db, "SELECT size, hash FROM prints WHERE docPath = ?");
        query.bindValue(0, Bytes(docPath));
        Exec(query);
        if (!query.next())
            return std::nullopt;
        return TPictureFingerprint{query.value(0).toLongLong(), static_cast<std::uint64_t>(query.value(1).toLongLong())};
    } catch (const SqlFailure&) {
        return std::nullopt;
    }
}
