#include "KeyGuide.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QList<QKeySequence> Keys(std::initializer_list<QKeySequence> keys)
{
    return QList<QKeySequence>(keys);
}

std::vector<TKeyGuideEntry> BuildGuide()
{
    const QString pictures = QStringLiteral("Pictures");
    const QString view = QStringLiteral("View");
    const QString files = QStringLiteral("Files and the diary archive");
    const QString entry = QStringLiteral("The diary entry");
    return {
        {pictures, Keys({Qt::Key_Right, Qt::Key_PageDown}), {}, QStringLiteral("Next picture"),
         {QStringLiteral("tbnNext"), QStringLiteral("ppmNext")}},
        {pictures, Keys({Qt::Key_Left, Qt::Key_PageUp}), {}, QStringLiteral("Previous picture"),
         {QStringLiteral("tbnPrevious"), QStringLiteral("ppmPrevious")}},
        {pictures, Keys({Qt::Key_Home, Qt::Key_End}), {}, QStringLiteral("First picture, last picture"), {}},
        {pictures, Keys({Qt::Key_Return, Qt::Key_Backspace}), {},
         QStringLiteral("Next picture, previous picture, while the diary panel is hidden"), {}},
        {pictures, Keys({QKeySequence(Qt::CTRL | Qt::Key_G)}), {}, QStringLiteral("Go to a picture by its number"),
         {QStringLiteral("actGoTo")}},
        {pictures, Keys({Qt::Key_F5}), {}, QStringLiteral("Start or stop the slide show"),
         {QStringLiteral("tbnSlideShow"), QStringLiteral("ppmSlideShow")}},
        {pictures, Keys({Qt::Key_Delete}), {}, QStringLiteral("Delete the picture and its diary file"),
         {QStringLiteral("btnDelete")}},
        {pictures, Keys({Qt::Key_Escape}), {}, QStringLiteral("Stop a walk of the scan folder; leave full screen"), {}},
        {view, Keys({Qt::Key_F11}), QStringLiteral("Double click on the picture"),
         QStringLiteral("Full screen, and back (also Escape)"), {QStringLiteral("ppmFullScreen")}},
        {view, Keys({Qt::Key_1}), {}, QStringLiteral("Show the picture at its actual size"),
         {QStringLiteral("ppmActualSize")}},
        {view, Keys({Qt::Key_Plus, Qt::Key_Minus}), QStringLiteral("Ctrl+wheel"), QStringLiteral("Zoom in, zoom out"),
         {}},
        {view, Keys({Qt::Key_F, Qt::Key_0}), {}, QStringLiteral("Fit the picture into the preview"), {}},
        {view, Keys({QKeySequence(Qt::SHIFT | Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Right),
                     QKeySequence(Qt::SHIFT | Qt::Key_Up), QKeySequence(Qt::SHIFT | Qt::Key_Down)}),
         QStringLiteral("Drag"), QStringLiteral("Move a zoomed picture"), {}},
        {view, Keys({QKeySequence(Qt::CTRL | Qt::Key_V)}), {},
         QStringLiteral("Show or hide the diary panel (in the entry Ctrl+V pastes)"),
         {QStringLiteral("btnVisibleDoc"), QStringLiteral("ppmVisableDoc")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_O)}), QStringLiteral("Drop a folder or a picture"),
         QStringLiteral("Choose the folder to scan"), {QStringLiteral("tbnScanDir")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_R)}), {}, QStringLiteral("Scan the folder again"),
         {QStringLiteral("tbnReloadFiles")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}), {},
         QStringLiteral("Save the picture as another file"),
         {QStringLiteral("tbnSavePicAs"), QStringLiteral("ppmSavePicAs")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_F)}), {}, QStringLiteral("Find in the diary"),
         {QStringLiteral("tbnFind"), QStringLiteral("ppmFind")}},
        {files, Keys({QKeySequence(Qt::CTRL | Qt::Key_D)}), {},
         QCoreApplication::translate("KeyGuide", "Calendar of the diary's years"), {QStringLiteral("ppmCalendar")}},
        {files, Keys({Qt::Key_F1}), {}, QStringLiteral("This list of keys"), {QStringLiteral("actKeys")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_S)}), {}, QStringLiteral("Save the entry"),
         {QStringLiteral("tbnSaveDoc")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_B)}), {}, QStringLiteral("Bold"), {QStringLiteral("tbnBold")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_I)}), {}, QStringLiteral("Italic"),
         {QStringLiteral("tbnItalic")}},
        {entry, Keys({QKeySequence(Qt::CTRL | Qt::Key_U)}), {}, QStringLiteral("Underline"),
         {QStringLiteral("tbnUnderline")}},
        {entry, Keys({QKeySequence::Cut}), {}, QStringLiteral("Cut"), {QStringLiteral("tbnCut")}},
        {entry, Keys({QKeySequence::Copy}), {}, QStringLiteral("Copy"), {QStringLiteral("tbnCopy")}},
        {entry, Keys({QKeySequence::Paste}), {}, QStringLiteral("Paste"), {QStringLiteral("tbnPaste")}},
        {entry, Keys({QKeySequence::Undo, QKeySequence::Redo}), {}, QStringLiteral("Undo, redo"), {}},
    };
}

}  // namespace

const std::vector<TKeyGuideEntry>& KeyGuide()
{
    static const std::vector<TKeyGuideEntry> guide = BuildGuide();
    return guide;
}

QString KeysText(const TKeyGuideEntry& entry)
{
    QStringList keys;
    for (const QKeySequence& key : entry.keys)
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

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
    return QStringLiteral("%1 (%2)").arg(hint, KeysText(*entry));
}
