<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>MessageBox</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciAboutView</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A diary beside every picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciColorSelView</name>
    <message>
        <source>black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maroon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>olive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>navy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>purple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>teal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>silver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fuchsia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>aqua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other colours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciFolderSelectView</name>
    <message>
        <source>Folder not found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opened Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciGoToView</name>
    <message>
        <source>Go to Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Picture number (1 to %1):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciKeysView</name>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With the mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and the diary archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diary entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First picture, last picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next picture, previous picture, while the diary panel is hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to a picture by its number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop the slide show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the picture and its diary file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop a walk of the scan folder; leave full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen, and back (also Escape)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the picture at its actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in, zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit the picture into the preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move a zoomed picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the diary panel (in the entry Ctrl+V pastes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop a folder or a picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder to scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the folder again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the picture as another file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in the diary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo, redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciMain</name>
    <message>
        <source>%1 went to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was deleted for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stays where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is write-protected and stays where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be deleted (%2) and stays where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diary file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its diary file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaning %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indexing diary %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diary indexed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diary index not complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is also the diary of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists! Want to rewrite?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file<byte value="xd"/>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diary file changed on disk after this entry was opened:<byte value="xd"/>
%1<byte value="xd"/>
Replace it with the entry shown?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: sunny</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overcast</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: cloudy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rain</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: rainy</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>weekday</comment>
        <extracomment>The weekday label beside the date: Sunday, as short as the other six</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mon</source>
        <comment>weekday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tus</source>
        <comment>weekday</comment>
        <extracomment>Tuesday (spelt so in English)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wed</source>
        <comment>weekday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thu</source>
        <comment>weekday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fri</source>
        <comment>weekday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sat</source>
        <comment>weekday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrin keeps a diary entry beside each of your pictures.
Choose a folder with %1 or drop one here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Scan Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 draft restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 drafts restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No diary entry to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF book (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML folder (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Diary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is inside the scan folder &quot;%2&quot;: the next scan would list the book&apos;s pictures with your own. Export there anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1 entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.<byte value="xd"/>
Write the entry of %1 into it, in place of what it holds?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draft kept for this run only: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved; the diary file changed on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard the changes to this entry and show it as its diary file holds it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 diary entry has</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 diary entries have</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changes that are not saved:
%2

Save them to their diary files, keep them as drafts for the next start, or discard them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep as Drafts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diary file changed on disk after its draft began:<byte value="xd"/>
%1<byte value="xd"/>
Replace it with the draft?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These entries were not saved and stay drafts for the next start:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; will be moved to the Trash, together with its diary entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; will be moved to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diary entry of &quot;%1&quot; will be moved to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; and its diary entry are already gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
%1.</source>
        <extracomment>A sentence of its own under the question, ended by a full stop</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure want to delete this file(s)?

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be moved to the Trash: %2.

Delete it for good? It cannot be restored afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diary</source>
        <extracomment>The panel holding the diary entry</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool bars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Option</source>
        <extracomment>Opens the options dialog</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visible Doc</source>
        <extracomment>Shows or hides the diary panel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Tavrin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in Diary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <extracomment>The previous picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>The next picture</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Picture As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Doc</source>
        <extracomment>Saves the diary entry (&quot;doc&quot;) shown</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day of week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weather Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diary entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Accessible name of the status bar</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Panel 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Slide Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Picture &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visable Doc</source>
        <extracomment>Shows or hides the diary panel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find in Diary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On &amp;This Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export Diary…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <extracomment>The list of keyboard keys</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TciNewFolderView</name>
    <message>
        <source>New Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Folder Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
