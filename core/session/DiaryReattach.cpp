/*
 * Moves one diary file to its picture's diary name and later words a batch of such outcomes for
 * the person. MoveDiaryBeside never sets the unsaved flag; its caller checks for unsaved changes
 * and builds that outcome itself. ReattachReport only reads the outcomes and keeps their order.
 */
#include "DiaryReattach.h"

#include "Files.h"
#include "Paths.h"

#include <QCoreApplication>

TReattachOutcome MoveDiaryBeside(const TReattachOffer& offer)
{
    TReattachOutcome outcome{offer, {}, false, false};
    // Checked before the move, so a diary file is not carried to a picture that has vanished since
    // the offer.
    if (!FileExists(offer.picturePath)) {
        outcome.pictureGone = true;
        return outcome;
    }
    outcome.move = MoveWithoutReplacing(offer.docPath, offer.newDocPath);
    if (outcome.move.outcome == TMoveOutcome::Moved) {
        // The new name is flushed before the old name's removal, so a crash in between should not
        // lose both.
        SyncFolder(DirectoryPart(offer.newDocPath));
        SyncFolder(DirectoryPart(offer.docPath));
    }
    return outcome;
}

QString ReattachReport(const std::vector<TReattachOutcome>& outcomes)
{
    QStringList lines;
    for (const TReattachOutcome& outcome : outcomes) {
        const QString doc = QStringFromPath(outcome.offer.docPath);
        const QString target = QStringFromPath(outcome.offer.newDocPath);
        // Both flags are tested before the switch, because no move was tried then and move holds
        // only its defaults.
        if (outcome.unsaved) {
            lines << QCoreApplication::translate("ReattachReport", "%1 stays where it is: an entry with changes not yet saved is involved.").arg(doc);
            continue;
        }
        if (outcome.pictureGone) {
            // One arg call fills both places at once, so a "%2" inside a file name is not
            // replaced.
            lines << QCoreApplication::translate("ReattachReport", "%1 stays where it is: %2 is no longer there.")
                         .arg(doc, QStringFromPath(outcome.offer.picturePath));
            continue;
        }
        switch (outcome.move.outcome) {
        case TMoveOutcome::Moved:
            break;
        case TMoveOutcome::TargetTaken:
            lines << QCoreApplication::translate("ReattachReport", "%1 stays where it is: %2 is there already and is not replaced.").arg(doc, target);
            break;
        case TMoveOutcome::Missing:
            lines << QCoreApplication::translate("ReattachReport", "%1 is no longer there.").arg(doc);
            break;
        case TMoveOutcome::Protected:
            lines << QCoreApplication::translate("ReattachReport", "%1 stays where it is: it or a folder is write-protected.").arg(doc);
            break;
        case TMoveOutcome::Failed:
            lines << QCoreApplication::translate("ReattachReport", "%1 could not be moved to %2 (%3).")
                         .arg(doc, target, QString::fromLocal8Bit(outcome.move.reason));
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}
