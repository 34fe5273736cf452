#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

// The window's keys in one place: the keys overview lists them, the tool
// buttons' hints and the pop-up menu's items name them from here, so that
// what the person is told and what the window does cannot drift apart.
// The words are kept untranslated (context "TciKeysView"): the list is made
// once, and the overview translates them as it shows them.
struct TKeyGuideEntry {
    const char* group = nullptr;    // the heading the overview lists it under
    QList<QKeySequence> keys;       // the first is the one a menu item shows
    const char* gesture = nullptr;  // a mouse gesture doing the same; may be none
    const char* what = nullptr;     // what it does, in a few words
    QStringList commands;           // the actions (object names) it belongs to
};

const std::vector<TKeyGuideEntry>& KeyGuide();

// The keys as a person reads them ("Right, Page Down").
QString KeysText(const TKeyGuideEntry& entry);

// The keys of the command named, or none.
const TKeyGuideEntry* KeyGuideFor(const QString& command);

// A hint that names the command's key: "Next (Right, Page Down)"; the hint
// alone when the command has no key.
QString HintWithKeys(const QString& hint, const QString& command);
