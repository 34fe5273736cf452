<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>DiaryExport</name>
    <message>
        <source>No file name was given</source>
        <translation>未指定檔名</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>It is not a folder</source>
        <translation>它不是資料夾</translation>
    </message>
    <message>
        <source>The folder holds other files; choose a new or empty folder</source>
        <translation>該資料夾內有其他檔案；請選擇新的或空的資料夾</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>無日期</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n 篇日記</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot load the picture</source>
        <translation>無法載入圖片</translation>
    </message>
    <message>
        <source>The picture could not be shown: %1</source>
        <translation>無法顯示圖片：%1</translation>
    </message>
    <message>
        <source>The header could not be read in full: %1</source>
        <translation>無法完整讀取日記的標頭：%1</translation>
    </message>
    <message>
        <source>The text is left out: at %1 MiB the diary file is too large for the book.</source>
        <translation>已略過內文：日記檔有 %1 MiB，太大而無法放入書冊。</translation>
    </message>
    <message>
        <source>The diary file is empty.</source>
        <translation>日記檔是空的。</translation>
    </message>
    <message>
        <source>The text is left out: the diary file holds binary data, not text.</source>
        <translation>已略過內文：日記檔內含二進位資料，而不是文字。</translation>
    </message>
    <message>
        <source>The text could not be read: %1</source>
        <translation>無法讀取內文：%1</translation>
    </message>
    <message>
        <source>This book has no entries.</source>
        <translation>這本書冊沒有任何日記。</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>目錄</translation>
    </message>
    <message>
        <source>The PDF writer could not start</source>
        <translation>PDF 寫入器無法啟動</translation>
    </message>
    <message>
        <source>The PDF writer could not complete the file</source>
        <translation>PDF 寫入器無法完成檔案</translation>
    </message>
    <message>
        <source>A new page could not be started</source>
        <translation>無法開始新的一頁</translation>
    </message>
    <message>
        <source>Diary</source>
        <extracomment>The title on a book&apos;s title page, and its name in the PDF file&apos;s properties</extracomment>
        <translation>日記</translation>
    </message>
</context>
<context>
    <name>DiaryIndex</name>
    <message>
        <source>The archive index is not available: %1</source>
        <translation>無法使用日記庫索引：%1</translation>
    </message>
    <message>
        <source>The archive index is not available.</source>
        <translation>無法使用日記庫索引。</translation>
    </message>
    <message>
        <source>The archive index could not keep the answer: %1.</source>
        <translation>日記庫索引無法記住這個回答：%1。</translation>
    </message>
    <message>
        <source>the database cannot be opened</source>
        <translation>無法開啟資料庫</translation>
    </message>
    <message>
        <source>it is not built yet</source>
        <translation>索引尚未建立</translation>
    </message>
    <message>
        <source>The archive cannot be searched: %1.</source>
        <translation>無法搜尋日記庫：%1。</translation>
    </message>
    <message>
        <source>The archive index is not available: Qt&apos;s SQLite driver is missing.</source>
        <translation>無法使用日記庫索引：缺少 Qt 的 SQLite 驅動程式。</translation>
    </message>
    <message>
        <source>belongs to another program</source>
        <extracomment>Why the archive index is rebuilt: fills &quot;The archive index %1; it is rebuilt from the diary files.&quot;</extracomment>
        <translation>屬於其他程式</translation>
    </message>
    <message>
        <source>is of another version</source>
        <translation>屬於其他版本</translation>
    </message>
    <message>
        <source>is damaged</source>
        <translation>已損毀</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>無法讀取（%1）</translation>
    </message>
    <message>
        <source>The archive index is not available: Qt&apos;s SQLite driver (libqt6sql6-sqlite) is missing.</source>
        <translation>無法使用日記庫索引：缺少 Qt 的 SQLite 驅動程式（libqt6sql6-sqlite）。</translation>
    </message>
    <message>
        <source>no path was given</source>
        <translation>未指定路徑</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是資料夾</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>it cannot be created there</source>
        <translation>無法在該處建立</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>無法讀取（%1）</translation>
    </message>
    <message>
        <source>it cannot be written there</source>
        <translation>無法在該處寫入</translation>
    </message>
    <message>
        <source>cannot be written</source>
        <translation>無法寫入</translation>
    </message>
    <message>
        <source>cannot be used (%1)</source>
        <translation>無法使用（%1）</translation>
    </message>
    <message>
        <source>The archive index %1; it is rebuilt from the diary files.</source>
        <extracomment>%1 says what is wrong with the index (&quot;is damaged&quot;)</extracomment>
        <translation>日記庫索引%1，將從日記檔重新建立。</translation>
    </message>
    <message>
        <source>The archive index cannot be kept at &quot;%1&quot; (%2); it is kept in memory for this run.</source>
        <extracomment>%1 is the index&apos;s file, %2 says why it cannot be kept there (&quot;it is a folder&quot;)</extracomment>
        <translation>無法將日記庫索引保存在「%1」（%2）；本次執行期間改為保存在記憶體中。</translation>
    </message>
    <message>
        <source>The archive index is not available: no temporary folder can be written.</source>
        <translation>無法使用日記庫索引：沒有可寫入的暫存資料夾。</translation>
    </message>
    <message>
        <source>its database for this run cannot be opened</source>
        <translation>無法開啟本次執行用的資料庫</translation>
    </message>
    <message>
        <source>The archive index is not available: %1.</source>
        <translation>無法使用日記庫索引：%1。</translation>
    </message>
    <message>
        <source>The archive index could not be brought up to date: %1.</source>
        <translation>無法更新日記庫索引：%1。</translation>
    </message>
    <message>
        <source>is damaged or cannot be written</source>
        <translation>已損毀或無法寫入</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁碟已滿</translation>
    </message>
    <message>
        <source>the disk cannot be written: %1</source>
        <translation>無法寫入磁碟：%1</translation>
    </message>
    <message>
        <source>1 diary file could not be read for the archive.</source>
        <translation>有 1 個日記檔無法讀入日記庫。</translation>
    </message>
    <message>
        <source>%1 diary files could not be read for the archive.</source>
        <translation>有 %1 個日記檔無法讀入日記庫。</translation>
    </message>
    <message>
        <source>The diary file &quot;%1&quot; could not be read for the archive.</source>
        <translation>無法將日記檔「%1」讀入日記庫。</translation>
    </message>
    <message>
        <source>The archive index could not be updated: %1.</source>
        <translation>無法更新日記庫索引：%1。</translation>
    </message>
    <message>
        <source>it is locked, in use by another copy of Tavrin or another program</source>
        <extracomment>Why the archive index is not used: fills &quot;The archive index cannot be kept at &quot;%1&quot; (%2); ...&quot;</extracomment>
        <translation>它已被鎖定，正由另一個 Tavrin 或其他程式使用</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>PDF book (*.pdf)</source>
        <translation>PDF 書冊 (*.pdf)</translation>
    </message>
    <message>
        <source>HTML folder (*)</source>
        <translation>HTML 資料夾 (*)</translation>
    </message>
    <message>
        <source>Export Diary</source>
        <translation>匯出日記</translation>
    </message>
    <message>
        <source>Diary</source>
        <extracomment>The name first offered for the book&apos;s file or folder (&quot;.pdf&quot; is added to a PDF book&apos;s)</extracomment>
        <translation>日記</translation>
    </message>
    <message>
        <source>One entry per page</source>
        <translation>每頁一篇日記</translation>
    </message>
    <message>
        <source>Start every entry on a new page, as a printed book of single days</source>
        <translation>每篇日記都從新的一頁開始，如同逐日印製的書冊</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Unknown error</source>
        <translation>不明的錯誤</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>無法建立檔案「%1」。%2</translation>
    </message>
</context>
<context>
    <name>ReattachReport</name>
    <message>
        <source>%1 stays where it is: an entry with changes not yet saved is involved.</source>
        <translation>%1 仍留在原處：其中有尚未儲存變更的日記。</translation>
    </message>
    <message>
        <source>%1 stays where it is: %2 is no longer there.</source>
        <translation>%1 仍留在原處：%2 已不存在。</translation>
    </message>
    <message>
        <source>%1 stays where it is: %2 is there already and is not replaced.</source>
        <translation>%1 仍留在原處：%2 已經存在，不會被取代。</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 已不存在。</translation>
    </message>
    <message>
        <source>%1 stays where it is: it or a folder is write-protected.</source>
        <translation>%1 仍留在原處：該檔案或其資料夾有防寫保護。</translation>
    </message>
    <message>
        <source>%1 could not be moved to %2 (%3).</source>
        <translation>無法將 %1 移至 %2（%3）。</translation>
    </message>
</context>
<context>
    <name>TCalendarYear</name>
    <message>
        <source>1 entry</source>
        <translation>1 篇日記</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 篇日記</translation>
    </message>
    <message>
        <source>not read yet</source>
        <translation>尚未讀取</translation>
    </message>
    <message>
        <source>no entry</source>
        <translation>沒有日記</translation>
    </message>
    <message>
        <source>entry</source>
        <translation>有日記</translation>
    </message>
</context>
<context>
    <name>TSlideCaption</name>
    <message>
        <source>Caption</source>
        <translation>日記說明</translation>
    </message>
</context>
<context>
    <name>TciAboutView</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>A diary beside every picture</source>
        <translation>每張圖片旁都有一篇日記</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>版權所有。</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>Build %1</source>
        <translation>組建 %1</translation>
    </message>
</context>
<context>
    <name>TciCalendarView</name>
    <message>
        <source>Calendar</source>
        <translation>日曆</translation>
    </message>
    <message>
        <source>Previous year (Ctrl+Page Up)</source>
        <translation>上一年 (Ctrl+Page Up)</translation>
    </message>
    <message>
        <source>Next year (Ctrl+Page Down)</source>
        <translation>下一年 (Ctrl+Page Down)</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>Entries in the year</source>
        <translation>本年的日記數</translation>
    </message>
    <message>
        <source>Days of the year</source>
        <translation>全年的日子</translation>
    </message>
    <message>
        <source>Note on the calendar</source>
        <translation>日曆附註</translation>
    </message>
    <message>
        <source>Entries of %1</source>
        <translation>%1 的日記</translation>
    </message>
    <message>
        <source>Reading the diary…</source>
        <translation>正在讀取日記…</translation>
    </message>
    <message>
        <source>No entry in %1</source>
        <translation>%1 年沒有日記</translation>
    </message>
    <message>
        <source>1 entry in %1</source>
        <translation>%1 年有 1 篇日記</translation>
    </message>
    <message>
        <source>%1 entries in %2</source>
        <translation>%2 年有 %1 篇日記</translation>
    </message>
</context>
<context>
    <name>TciColorSelView</name>
    <message>
        <source>black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>maroon</source>
        <translation>栗色</translation>
    </message>
    <message>
        <source>green</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>olive</source>
        <translation>橄欖色</translation>
    </message>
    <message>
        <source>navy</source>
        <translation>海軍藍</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>teal</source>
        <translation>藍綠色</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>silver</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>red</source>
        <translation>紅色</translation>
    </message>
    <message>
        <source>lime</source>
        <translation>萊姆綠</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>黃色</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>fuchsia</source>
        <translation>洋紅色</translation>
    </message>
    <message>
        <source>aqua</source>
        <translation>水藍色</translation>
    </message>
    <message>
        <source>white</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Font colour</source>
        <translation>字型色彩</translation>
    </message>
    <message>
        <source>Other colours</source>
        <translation>其他色彩</translation>
    </message>
</context>
<context>
    <name>TciExportView</name>
    <message>
        <source>Export Diary</source>
        <translation>匯出日記</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進度</translation>
    </message>
    <message>
        <source>Export progress</source>
        <translation>匯出進度</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>正在取消…</translation>
    </message>
    <message>
        <source>Exporting %1 of %2</source>
        <translation>正在匯出第 %1 篇，共 %2 篇</translation>
    </message>
</context>
<context>
    <name>TciFindView</name>
    <message>
        <source>The entry has changes not yet saved; what was found is the saved text.</source>
        <translation>這篇日記有尚未儲存的變更；搜尋到的是已儲存的內容。</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>天氣</translation>
    </message>
    <message>
        <source>Entry</source>
        <extracomment>The column of the results holding a line of the diary entry</extracomment>
        <translation>日記內容</translation>
    </message>
    <message>
        <source> (draft)</source>
        <extracomment>After a picture&apos;s name in the results: its entry has changes not yet saved</extracomment>
        <translation>（草稿）</translation>
    </message>
    <message>
        <source>(entry too large to search)</source>
        <translation>（日記太大，無法搜尋）</translation>
    </message>
    <message>
        <source>(not a text entry)</source>
        <translation>（不是文字日記）</translation>
    </message>
    <message>
        <source>(entry could not be read)</source>
        <translation>（無法讀取日記）</translation>
    </message>
    <message>
        <source>Find in diary</source>
        <translation>搜尋日記</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <extracomment>Only entries from the date beside it on</extracomment>
        <translation>起始日期(&amp;F)</translation>
    </message>
    <message>
        <source>Only entries from a date</source>
        <translation>只列出某日期以後的日記</translation>
    </message>
    <message>
        <source>From date</source>
        <translation>起始日期</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <extracomment>Only entries up to the date beside it</extracomment>
        <translation>結束日期(&amp;T)</translation>
    </message>
    <message>
        <source>Only entries up to a date</source>
        <translation>只列出某日期以前的日記</translation>
    </message>
    <message>
        <source>To date</source>
        <translation>結束日期</translation>
    </message>
    <message>
        <source>Any</source>
        <extracomment>Any weather</extracomment>
        <translation>不限</translation>
    </message>
    <message>
        <source>&amp;Weather</source>
        <translation>天氣(&amp;W)</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>搜尋結果</translation>
    </message>
    <message>
        <source>Note on the results</source>
        <translation>搜尋結果附註</translation>
    </message>
    <message>
        <source>&amp;Slide Show</source>
        <translation>投影片播放(&amp;S)</translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation>投影片播放</translation>
    </message>
    <message>
        <source>Slide show over the results</source>
        <translation>以搜尋結果播放投影片</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>匯出(&amp;E)…</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message>
        <source>Export the results as one book</source>
        <translation>將搜尋結果匯出成一本書冊</translation>
    </message>
    <message>
        <source>To&amp;day (%1)</source>
        <translation>今天 (%1)(&amp;D)</translation>
    </message>
    <message>
        <source>The shown e&amp;ntry&apos;s day (%1)</source>
        <translation>目前日記的日期 (%1)(&amp;N)</translation>
    </message>
    <message>
        <source>The shown e&amp;ntry&apos;s day (no dated entry shown)</source>
        <translation>目前日記的日期 (未顯示有日期的日記)(&amp;N)</translation>
    </message>
    <message>
        <source>No entry found</source>
        <translation>找不到日記</translation>
    </message>
    <message>
        <source>The first %1 entries; more match</source>
        <translation>前 %1 篇日記；還有更多符合的日記</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 篇日記</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 篇日記</translation>
    </message>
    <message>
        <source>Only the first %1 words of the search are used, each up to %2 characters.</source>
        <translation>只使用搜尋內容的前 %1 個字詞，每個字詞最多 %2 個字元。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the years in On This Day&apos;s title</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Find in Diary</source>
        <translation>搜尋日記</translation>
    </message>
    <message>
        <source>d MMMM</source>
        <comment>On This Day&apos;s title: a QDate format of the day and month</comment>
        <translation>M月d日</translation>
    </message>
    <message>
        <source>%1 — no entries</source>
        <comment>On This Day&apos;s title</comment>
        <translation>%1 — 沒有日記</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <comment>On This Day&apos;s title: the day, the years</comment>
        <translation>%1 — %2</translation>
    </message>
</context>
<context>
    <name>TciFolderSelectView</name>
    <message>
        <source>Folder not found: %1</source>
        <translation>找不到資料夾：%1</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>選擇資料夾</translation>
    </message>
    <message>
        <source>Opened Folder</source>
        <translation>開啟的資料夾</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>資料夾</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>磁碟機</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新增資料夾(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>離開(&amp;E)</translation>
    </message>
</context>
<context>
    <name>TciGoToView</name>
    <message>
        <source>Go to Picture</source>
        <translation>跳至圖片</translation>
    </message>
    <message>
        <source>Picture number</source>
        <translation>圖片編號</translation>
    </message>
    <message>
        <source>&amp;Picture number (1 to %1):</source>
        <translation>圖片編號 (1 到 %1)(&amp;P)：</translation>
    </message>
</context>
<context>
    <name>TciKeysView</name>
    <message>
        <source>Keys</source>
        <translation>按鍵一覽</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按鍵</translation>
    </message>
    <message>
        <source>Does</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>With the mouse</source>
        <translation>滑鼠操作</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>View</source>
        <translation>檢視</translation>
    </message>
    <message>
        <source>Files and the diary archive</source>
        <translation>檔案與日記庫</translation>
    </message>
    <message>
        <source>The diary entry</source>
        <translation>日記內容</translation>
    </message>
    <message>
        <source>Next picture</source>
        <translation>下一張圖片</translation>
    </message>
    <message>
        <source>Previous picture</source>
        <translation>上一張圖片</translation>
    </message>
    <message>
        <source>First picture, last picture</source>
        <translation>第一張圖片、最後一張圖片</translation>
    </message>
    <message>
        <source>Next picture, previous picture, while the diary panel is hidden</source>
        <translation>下一張、上一張圖片（日記面板隱藏時）</translation>
    </message>
    <message>
        <source>Go to a picture by its number</source>
        <translation>依編號跳至圖片</translation>
    </message>
    <message>
        <source>Start or stop the slide show</source>
        <translation>開始或停止投影片播放</translation>
    </message>
    <message>
        <source>Delete the picture and its diary file</source>
        <translation>刪除圖片及其日記檔</translation>
    </message>
    <message>
        <source>Stop a walk of the scan folder; leave full screen</source>
        <translation>停止掃描資料夾；離開全螢幕</translation>
    </message>
    <message>
        <source>Double click on the picture</source>
        <translation>在圖片上按兩下</translation>
    </message>
    <message>
        <source>Full screen, and back (also Escape)</source>
        <translation>全螢幕，再按一次返回（Esc 亦可）</translation>
    </message>
    <message>
        <source>Show the picture at its actual size</source>
        <translation>以實際大小顯示圖片</translation>
    </message>
    <message>
        <source>Ctrl+wheel</source>
        <translation>Ctrl+滾輪</translation>
    </message>
    <message>
        <source>Zoom in, zoom out</source>
        <translation>放大、縮小</translation>
    </message>
    <message>
        <source>Fit the picture into the preview</source>
        <translation>將圖片縮放至預覽區大小</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>拖曳</translation>
    </message>
    <message>
        <source>Move a zoomed picture</source>
        <translation>移動放大後的圖片</translation>
    </message>
    <message>
        <source>Show or hide the diary panel (in the entry Ctrl+V pastes)</source>
        <translation>顯示或隱藏日記面板（在日記內容中 Ctrl+V 為貼上）</translation>
    </message>
    <message>
        <source>Drop a folder or a picture</source>
        <translation>拖放資料夾或圖片</translation>
    </message>
    <message>
        <source>Choose the folder to scan</source>
        <translation>選擇要掃描的資料夾</translation>
    </message>
    <message>
        <source>Scan the folder again</source>
        <translation>重新掃描資料夾</translation>
    </message>
    <message>
        <source>Save the picture as another file</source>
        <translation>將圖片另存為其他檔案</translation>
    </message>
    <message>
        <source>Find in the diary</source>
        <translation>搜尋日記</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>本按鍵一覽</translation>
    </message>
    <message>
        <source>Save the entry</source>
        <translation>儲存日記</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗體</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>底線</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪下</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼上</translation>
    </message>
    <message>
        <source>Undo, redo</source>
        <translation>復原、重做</translation>
    </message>
    <message>
        <source>Calendar of the diary&apos;s years</source>
        <translation>日記的歷年日曆</translation>
    </message>
</context>
<context>
    <name>TciMain</name>
    <message>
        <source>%1 went to the Trash.</source>
        <translation>%1已移至垃圾桶。</translation>
    </message>
    <message>
        <source>%1 was deleted for good.</source>
        <translation>%1已永久刪除。</translation>
    </message>
    <message>
        <source>%1 stays where it is.</source>
        <translation>%1仍留在原處。</translation>
    </message>
    <message>
        <source>%1 is write-protected and stays where it is.</source>
        <translation>%1有防寫保護，仍留在原處。</translation>
    </message>
    <message>
        <source>%1 could not be deleted (%2) and stays where it is.</source>
        <translation>%1無法刪除（%2），仍留在原處。</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot;</source>
        <translation>圖片「%1」</translation>
    </message>
    <message>
        <source>The diary file &quot;%1&quot;</source>
        <translation>日記檔「%1」</translation>
    </message>
    <message>
        <source>Its diary file &quot;%1&quot;</source>
        <translation>其日記檔「%1」</translation>
    </message>
    <message>
        <source>Scaning %1</source>
        <translation>正在掃描 %1</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>已儲存</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>已刪除</translation>
    </message>
    <message>
        <source>Scaning</source>
        <translation>正在掃描</translation>
    </message>
    <message>
        <source>Scaned</source>
        <translation>掃描完成</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>已取消掃描</translation>
    </message>
    <message>
        <source>Indexing diary %1/%2</source>
        <translation>正在建立日記索引 %1/%2</translation>
    </message>
    <message>
        <source>Diary indexed</source>
        <translation>日記索引完成</translation>
    </message>
    <message>
        <source>Diary index not complete</source>
        <translation>日記索引未完成</translation>
    </message>
    <message>
        <source>%1 is also the diary of %2</source>
        <translation>%1 也是 %2 的日記</translation>
    </message>
    <message>
        <source>File exists! Want to rewrite?</source>
        <translation>檔案已存在！要覆寫嗎？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Can not open file<byte value="xd"/>
</source>
        <translation>無法開啟檔案<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>「%1」不是有效的日期</translation>
    </message>
    <message>
        <source>The diary file changed on disk after this entry was opened:<byte value="xd"/>
%1<byte value="xd"/>
Replace it with the entry shown?</source>
        <translation>開啟這篇日記之後，日記檔在磁碟上已被變更：<byte value="xd"/>
%1<byte value="xd"/>
要以目前顯示的日記取代它嗎？</translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: sunny</extracomment>
        <translation>晴</translation>
    </message>
    <message>
        <source>Overcast</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: cloudy</extracomment>
        <translation>陰</translation>
    </message>
    <message>
        <source>Rain</source>
        <comment>weather</comment>
        <extracomment>The weather of the day: rainy</extracomment>
        <translation>雨</translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>weekday</comment>
        <extracomment>The weekday label beside the date: Sunday, as short as the other six</extracomment>
        <translation>週日</translation>
    </message>
    <message>
        <source>Mon</source>
        <comment>weekday</comment>
        <translation>週一</translation>
    </message>
    <message>
        <source>Tus</source>
        <comment>weekday</comment>
        <extracomment>Tuesday (spelt so in English)</extracomment>
        <translation>週二</translation>
    </message>
    <message>
        <source>Wed</source>
        <comment>weekday</comment>
        <translation>週三</translation>
    </message>
    <message>
        <source>Thu</source>
        <comment>weekday</comment>
        <translation>週四</translation>
    </message>
    <message>
        <source>Fri</source>
        <comment>weekday</comment>
        <translation>週五</translation>
    </message>
    <message>
        <source>Sat</source>
        <comment>weekday</comment>
        <translation>週六</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Tavrin keeps a diary entry beside each of your pictures.
Choose a folder with %1 or drop one here.</source>
        <translation>Tavrin 會在您的每張圖片旁保存一篇日記。
請用「%1」選擇資料夾，或將資料夾拖放到這裡。</translation>
    </message>
    <message>
        <source>Set Scan Directory</source>
        <translation>設定掃描資料夾</translation>
    </message>
    <message>
        <source>1 draft restored</source>
        <translation>已還原 1 份草稿</translation>
    </message>
    <message>
        <source>%1 drafts restored</source>
        <translation>已還原 %1 份草稿</translation>
    </message>
    <message>
        <source>No diary entry to export</source>
        <translation>沒有可匯出的日記</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is inside the scan folder &quot;%2&quot;: the next scan would list the book&apos;s pictures with your own. Export there anyway?</source>
        <translation>資料夾「%1」位於掃描資料夾「%2」之內：下次掃描時，書冊中的圖片會和您自己的圖片列在一起。仍要匯出到那裡嗎？</translation>
    </message>
    <message>
        <source>Exported %1 entries</source>
        <translation>已匯出 %1 篇日記</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>已取消匯出</translation>
    </message>
    <message>
        <source>.<byte value="xd"/>
Write the entry of %1 into it, in place of what it holds?</source>
        <translation>。<byte value="xd"/>
要將 %1 的日記寫入該檔，取代其中的內容嗎？</translation>
    </message>
    <message>
        <source>Draft kept for this run only: </source>
        <translation>草稿僅保留到這次執行結束：</translation>
    </message>
    <message>
        <source>Unsaved; the diary file changed on disk</source>
        <translation>未儲存；日記檔在磁碟上已被變更</translation>
    </message>
    <message>
        <source>Unsaved</source>
        <translation>未儲存</translation>
    </message>
    <message>
        <source>Discard the changes to this entry and show it as its diary file holds it?</source>
        <translation>要捨棄這篇日記的變更，並顯示日記檔中儲存的內容嗎？</translation>
    </message>
    <message>
        <source>  and %1 more</source>
        <translation>  及其他 %1 篇</translation>
    </message>
    <message>
        <source>1 diary entry has</source>
        <translation>1 篇日記有</translation>
    </message>
    <message>
        <source>%1 diary entries have</source>
        <translation>%1 篇日記有</translation>
    </message>
    <message>
        <source>%1 changes that are not saved:
%2

Save them to their diary files, keep them as drafts for the next start, or discard them?</source>
        <translation>%1尚未儲存的變更：
%2

要將它們儲存到各自的日記檔、保留為草稿供下次啟動時使用，還是捨棄？</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>全部儲存</translation>
    </message>
    <message>
        <source>Keep as Drafts</source>
        <translation>保留為草稿</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>捨棄</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The diary file changed on disk after its draft began:<byte value="xd"/>
%1<byte value="xd"/>
Replace it with the draft?</source>
        <translation>草稿開始之後，日記檔在磁碟上已被變更：<byte value="xd"/>
%1<byte value="xd"/>
要以草稿取代它嗎？</translation>
    </message>
    <message>
        <source>These entries were not saved and stay drafts for the next start:
</source>
        <translation>下列日記未儲存，將保留為草稿供下次啟動時使用：
</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid font size</source>
        <translation>「%1」不是有效的字型大小</translation>
    </message>
    <message>
        <source>&quot;%1&quot; will be moved to the Trash, together with its diary entry.</source>
        <translation>「%1」將連同其日記一起移至垃圾桶。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; will be moved to the Trash.</source>
        <translation>「%1」將移至垃圾桶。</translation>
    </message>
    <message>
        <source>The diary entry of &quot;%1&quot; will be moved to the Trash.</source>
        <translation>「%1」的日記將移至垃圾桶。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and its diary entry are already gone.</source>
        <translation>「%1」及其日記已不存在。</translation>
    </message>
    <message>
        <source>
%1.</source>
        <extracomment>A sentence of its own under the question, ended by a full stop</extracomment>
        <translation>
%1。</translation>
    </message>
    <message>
        <source>Are you sure want to delete this file(s)?

</source>
        <translation>確定要刪除這些檔案嗎？

</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be moved to the Trash: %2.

Delete it for good? It cannot be restored afterwards.</source>
        <translation>「%1」無法移至垃圾桶：%2。

要永久刪除嗎？刪除後將無法復原。</translation>
    </message>
    <message>
        <source>More commands</source>
        <translation>更多命令</translation>
    </message>
    <message>
        <source>Splitter</source>
        <translation>分隔線</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>Diary</source>
        <extracomment>The panel holding the diary entry</extracomment>
        <translation>日記</translation>
    </message>
    <message>
        <source>Tool bars</source>
        <translation>工具列</translation>
    </message>
    <message>
        <source>Scan Files</source>
        <translation>掃描檔案</translation>
    </message>
    <message>
        <source>Option</source>
        <extracomment>Opens the options dialog</extracomment>
        <translation>選項</translation>
    </message>
    <message>
        <source>Visible Doc</source>
        <extracomment>Shows or hides the diary panel</extracomment>
        <translation>顯示日記</translation>
    </message>
    <message>
        <source>About Tavrin</source>
        <translation>關於 Tavrin</translation>
    </message>
    <message>
        <source>Find in Diary</source>
        <translation>搜尋日記</translation>
    </message>
    <message>
        <source>Previous</source>
        <extracomment>The previous picture</extracomment>
        <translation>上一張</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>The next picture</extracomment>
        <translation>下一張</translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation>投影片播放</translation>
    </message>
    <message>
        <source>Save Picture As</source>
        <translation>另存圖片</translation>
    </message>
    <message>
        <source>Save Doc</source>
        <extracomment>Saves the diary entry (&quot;doc&quot;) shown</extracomment>
        <translation>儲存日記</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>刪除檔案</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Date Select</source>
        <translation>選擇日期</translation>
    </message>
    <message>
        <source>Day of week</source>
        <translation>星期</translation>
    </message>
    <message>
        <source>Weather Select</source>
        <translation>選擇天氣</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字型</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字型大小</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗體</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>底線</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字型色彩</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>選擇色彩</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪下</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼上</translation>
    </message>
    <message>
        <source>Diary entry</source>
        <translation>日記內容</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Accessible name of the status bar</extracomment>
        <translation>狀態列</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>檔名</translation>
    </message>
    <message>
        <source>Panel 2</source>
        <translation>面板 2</translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation>圖片大小</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>縮放</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>訊息</translation>
    </message>
    <message>
        <source>Picture menu</source>
        <translation>圖片選單</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>上一張(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>下一張(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Slide Show</source>
        <translation>投影片播放(&amp;S)</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>實際大小</translation>
    </message>
    <message>
        <source>Save Picture &amp;As</source>
        <translation>另存圖片(&amp;A)</translation>
    </message>
    <message>
        <source>Visable Doc</source>
        <extracomment>Shows or hides the diary panel</extracomment>
        <translation>顯示日記</translation>
    </message>
    <message>
        <source>Revert Entry</source>
        <translation>還原日記</translation>
    </message>
    <message>
        <source>&amp;Find in Diary</source>
        <translation>搜尋日記(&amp;F)</translation>
    </message>
    <message>
        <source>On &amp;This Day</source>
        <translation>歷年今日(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Export Diary…</source>
        <translation>匯出日記(&amp;E)…</translation>
    </message>
    <message>
        <source>Go to Picture</source>
        <translation>跳至圖片</translation>
    </message>
    <message>
        <source>Keys</source>
        <extracomment>The list of keyboard keys</extracomment>
        <translation>按鍵一覽</translation>
    </message>
    <message>
        <source>Not Exists</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>Editing menu</source>
        <translation>編輯選單</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>復原(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪下(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>複製(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼上(&amp;P)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Diary entries moved beside their pictures: %1</source>
        <translation>已移至圖片旁的日記：%1 篇</translation>
    </message>
    <message>
        <source>&amp;Calendar</source>
        <translation>日曆(&amp;C)</translation>
    </message>
</context>
<context>
    <name>TciNewFolderView</name>
    <message>
        <source>New Folder</source>
        <translation>新增資料夾</translation>
    </message>
    <message>
        <source>Current Folder</source>
        <translation>目前資料夾</translation>
    </message>
    <message>
        <source>New Folder Name</source>
        <translation>新資料夾名稱</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Could not create folder.</source>
        <translation>無法建立資料夾。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
</context>
<context>
    <name>TciOptionView</name>
    <message>
        <source>Option</source>
        <translation>選項</translation>
    </message>
    <message>
        <source>Picture Files Filter</source>
        <translation>圖片檔案類型</translation>
    </message>
    <message>
        <source>JPEG pictures: %1</source>
        <translation>JPEG 圖片：%1</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the file name extensions</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Slide Show Delay</source>
        <translation>投影片播放間隔</translation>
    </message>
    <message>
        <source>milliseconds delay</source>
        <translation>間隔毫秒數</translation>
    </message>
    <message>
        <source>&amp;milliseconds delay</source>
        <translation>毫秒間隔(&amp;M)</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>播放順序</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>正向(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Reverse</source>
        <translation>反向(&amp;R)</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重複播放</translation>
    </message>
    <message>
        <source>&amp;Repeat</source>
        <translation>重複播放(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Save view picture&apos;s Index</source>
        <translation>記住目前檢視的圖片(&amp;S)</translation>
    </message>
    <message>
        <source>Show &amp;diary captions in the slide show</source>
        <translation>投影片播放時顯示日記說明(&amp;D)</translation>
    </message>
    <message>
        <source>Shows each picture&apos;s date, weather and first lines of its diary entry over it, and stays on the picture long enough to read the entry</source>
        <translation>在每張圖片上顯示其日期、天氣和日記的開頭幾行，並讓圖片停留足夠的時間以便閱讀日記</translation>
    </message>
</context>
<context>
    <name>TciReattachView</name>
    <message>
        <source>Diary Entries Left Behind</source>
        <translation>遺留的日記</translation>
    </message>
    <message>
        <source>These pictures were renamed or moved, and their diary entries stayed behind under the old names. Move each checked entry beside its picture?</source>
        <translation>這些圖片已重新命名或移動，而它們的日記仍以舊名稱留在原處。要將每篇勾選的日記移到其圖片旁嗎？</translation>
    </message>
    <message>
        <source>Diary entries to move</source>
        <translation>要移動的日記</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>%1 goes to %2</source>
        <translation>%1 將移至 %2</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>移動(&amp;M)</translation>
    </message>
    <message>
        <source>Move the checked entries</source>
        <translation>移動勾選的日記</translation>
    </message>
    <message>
        <source>&amp;Dismiss</source>
        <translation>略過(&amp;D)</translation>
    </message>
    <message>
        <source>Dismiss: move nothing and do not ask again</source>
        <translation>略過：不移動任何日記，也不再詢問</translation>
    </message>
</context>
</TS>
