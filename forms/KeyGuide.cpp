/*
 * Keeps a table of key bindings and answers three kinds of question from it: the whole list, the
 * entry of a command, and a hint with its keys appended. The table is built on the first call of
 * KeyGuide and not changed afterwards, so the entry pointers handed out by KeyGuideFor stay valid
 * while the program runs. HintWithKeys looks the command up with KeyGuideFor and lets KeysText
 * spell the keys out. Rows without command names appear in the list but cannot be found by a
 * lookup.
 */
#include "KeyGuide.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Each element of the braces becomes a key sequence of its own, so {Right, PageDown} means two
// alternative keys. The same two keys given to one QKeySequence would instead mean pressing them
// one after the other. The parameter type also lets plain keys, combinations and standard keys be
// written alike.
QList<QKeySequence> Keys(std::initializer_list<QKeySequence> keys)
{
    return QList<QKeySequence>(keys);
}

// A row gives group, keys, gesture, what and commands, in the order of the struct's fields; {} in
// the gesture's place leaves a null pointer. The rows of a group stand together and keep the order
// written here.
std::vector<TKeyGuideEntry> BuildGuide()
{
    // QT_TRANSLATE_NOOP marks the text for the translation tools and yields the literal unchanged.
    // An entry can therefore keep a bare pointer, since literals live as long as the program. A
    // translation is found only under the same context, "TciKeysView".
    const char* pictures = QT_TRANSLATE_NOOP("TciKeysView", "Pictures");
    const char* view = QT_TRANSLATE_NOOP("TciKeysView", "View");
    const char* files = QT_TRANSLATE_NOOP("TciKeysView", "Files and the diary archive");
    const char* entry = QT_TRANSLATE_NOOP("TciKeysView", "The diary entry");
    // Command names are matched letter for letter, so ppmVisableDoc has to keep this spelling here
    // and wherever it is looked up. No name stands in two rows; if one did, the earlier row would
    // win. Where one row describes opposite actions, as Home and End do, it names no command,
    // because a hint would show both keys for either action. Cut, Copy, Paste, Undo and Redo take
    // their keys from the platform when the table is built.
    return {
        {pictures, Keys({Qt::Key_Right, Qt::Key_PageDown}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Next picture"),
         {QStringLiteral("tbnNext"), QStringLiteral("ppmNext")}},
        {pictures, Keys({Qt::Key_Left, Qt::Key_PageUp}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Previous picture"),
         {QStringLiteral("tbnPrevious"), QStringLiteral("ppmPrevious")}},
        {pictures, Keys({Qt::Key_Home, Qt::Key_End}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "First picture, last picture"), {}},
        {pictures, Keys({Qt::Key_Return, Qt::Key_Backspace}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Next picture, previous picture, while the diary panel is hidden"), {}},
        {pictures, Keys({QKeySequence(Qt::CTRL | Qt::Key_G)}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Go to a picture by its number"), {QStringLiteral("actGoTo")}},
        {pictures, Keys({Qt::Key_F5}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Start or stop the slide show"),
         {QStringLiteral("tbnSlideShow"), QStringLiteral("ppmSlideShow")}},
        {pictures, Keys({Qt::Key_Delete}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Delete the picture and its diary file"),
         {QStringLiteral("btnDelete")}},
        {pictures, Keys({Qt::Key_Escape}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Stop a walk of the scan folder; leave full screen"), {}},
        {view, Keys({Qt::Key_F11}), QT_TRANSLATE_NOOP("TciKeysView", "Double click on the picture"),
         QT_TRANSLATE_NOOP("TciKeysView", "Full screen, and back (also Escape)"), {QStringLiteral("ppmFullScreen")}},
        {view, Keys({Qt::Key_1}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Show the picture at its actual size"),
         {QStringLiteral("ppmActualSize")}},
        {view, Keys({Qt::Key_Plus, Qt::Key_Minus}), QT_TRANSLATE_NOOP("TciKeysView", "Ctrl+wheel"),
         QT_TRANSLATE_NOOP("TciKeysView", "Zoom in, zoom out"), {}},
        {view, Keys({Qt::Key_F, Qt::Key_0}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Fit the picture into the preview"), {}},
        {view, Keys({QKeySequence(Qt::SHIFT | Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Right),
                     QKeySequence(Qt::SHIFT | Qt::Key_Up), QKeySequence(Qt::SHIFT | Qt::Key_Down)}),
         QT_TRANSLATE_NOOP("TciKeysView", "Drag"), QT_TRANSLATE_NOOP("TciKeysView", "Move a zoomed picture"), {}},
        {view, Keys({QKeySequence(Qt::CTRL | Qt::Key_V)}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Show or hide the diary panel (in the entry Ctrl+V pastes)"),
         {QStringLiteral("btnVisibleDoc"), QStringLiteral("ppmVisableDoc")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_O)}),
         QT_TRANSLATE_NOOP("TciKeysView", "Drop a folder or a picture"),
         QT_TRANSLATE_NOOP("TciKeysView", "Choose the folder to scan"), {QStringLiteral("tbnScanDir")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_R)}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Scan the folder again"),
         {QStringLiteral("tbnReloadFiles")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Save the picture as another file"),
         {QStringLiteral("tbnSavePicAs"), QStringLiteral("ppmSavePicAs")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_F)}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Find in the diary"),
         {QStringLiteral("tbnFind"), QStringLiteral("ppmFind")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_D)}), {},
         QT_TRANSLATE_NOOP("TciKeysView", "Calendar of the diary's years"), {QStringLiteral("ppmCalendar")}},
        {files, Keys({Qt::Key_F1}), {}, QT_TRANSLATE_NOOP("TciKeysView", "This list of keys"),
         {QStringLiteral("actKeys")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_S)}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Save the entry"),
         {QStringLiteral("tbnSaveDoc")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_B)}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Bold"),
         {QStringLiteral("tbnBold")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_I)}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Italic"),
         {QStringLiteral("tbnItalic")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_U)}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Underline"),
         {QStringLiteral("tbnUnderline")}},
        {entry, Keys({QKeySequence::Cut}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Cut"), {QStringLiteral("tbnCut")}},
        {entry, Keys({QKeySequence::Copy}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Copy"), {QStringLiteral("tbnCopy")}},
        {entry, Keys({QKeySequence::Paste}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Paste"),
         {QStringLiteral("tbnPaste")}},
        {entry, Keys({QKeySequence::Undo, QKeySequence::Redo}), {}, QT_TRANSLATE_NOOP("TciKeysView", "Undo, redo"), {}},
    };
}

}  // namespace

const std::vector<TKeyGuideEntry>& KeyGuide()
{
    // A function-local static is built when first needed rather than at program start, which lets
    // the standard keys be asked for once the application object exists.
    static const std::vector<TKeyGuideEntry> guide = BuildGuide();
    return guide;
}

QString KeysText(const TKeyGuideEntry& entry)
{
    // NativeText writes the keys as the platform shows them. The row with F and 0 gives "F, 0"; an
    // entry without keys would give an empty string.
    QStringList keys;
    for (const QKeySequence& key : entry.keys)
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

// Walks the rows from the top and returns a pointer into the shared table, which the caller must
// not delete. A name found in no row, the empty one included, gives null.
const TKeyGuideEntry* KeyGuideFor(const QString& command)
{
    for (const TKeyGuideEntry& entry : KeyGuide()) {
        if (entry.commands.contains(command))
            return &entry;
    }
    return nullptr;
}

QString HintWithKeys(const QString& hint, const QString& command)
{
    const TKeyGuideEntry* entry = KeyGuideFor(command);
    if (!entry)
        return hint;
    // Both values go in through one arg call, so a "%2" inside the hint is left as it is; two
    // chained calls would replace it. "Find" with tbnFind becomes "Find (Ctrl+F)" where Ctrl is
    // written so.
    return QStringLiteral("%1 (%2)").arg(hint, KeysText(*entry));
}
