#include "frmFindView.h"

#include "CentreOverOwner.h"
#include "DiaryEntry.h"
#include "DiaryIndexKeeper.h"
#include "ErrorGuard.h"
#include "Icons.h"
#include "Paths.h"
#include "UserDates.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

using namespace std::chrono;

year_month_day LocalToday()
{
    const QDate today = QDate::currentDate();
    return year_month_day{year(today.year()), month(static_cast<unsigned>(today.month())),
                          day(static_cast<unsigned>(today.day()))};
}

namespace {

// The pause after the last change before the index is asked.
constexpr int kFindDelayMs = 150;

// The locale's short date, as the main window's date picker shows it, but
// with the year in full: a list of entries spans decades.
QString ListDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString WeatherText(const std::optional<TWeather>& weather)
{
    return weather ? WeatherWord(*weather) : QString();
}

// The weathers the find window offers, in the order of its list.
constexpr std::array<TWeather, 3> kWeathers{TWeather::Sun, TWeather::Overcast, TWeather::Rain};

}  // namespace

// The answer of the index as rows of the result list. A row's texts are made
// when the row is first asked for and kept for the answer's life: a search
// lists up to 500 rows and the window shows a few dozen of them, so a
// keystroke pays for the rows it shows. The marks of the snippet are kept as
// UTF-16 ranges for the delegate that paints them.
class TFindResultModel : public QAbstractTableModel {
public:
    enum Column { ColDate, ColPicture, ColWeather, ColEntry, ColCount };

    explicit TFindResultModel(QObject* parent) : QAbstractTableModel(parent)
    {
        // Made once: each icon parses its picture, and a painted list asks
        // for one per row.
        for (const TWeather weather : kWeathers)
            FWeatherIcons[static_cast<std::size_t>(StoredWeather(weather))] = WeatherIcon(weather);
    }

    void SetDraftMark(std::function<bool(const std::string&)> hasDraft) { FHasDraft = std::move(hasDraft); }

    void SetEntries(std::vector<FoundEntry> entries)
    {
        beginResetModel();
        FRows.clear();
        FRows.reserve(entries.size());
        for (FoundEntry& entry : entries) {
            Row& row = FRows.emplace_back();
            row.entry = std::move(entry);
        }
        FDateFormat = ListDateFormat();
        endResetModel();
    }

    const FoundEntry& Entry(int row) const { return FRows[static_cast<std::size_t>(row)].entry; }
    const std::vector<TextSpan>& Marks(int row) const { return Shown(row).marks; }
    int Count() const { return static_cast<int>(FRows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Count(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= Count())
            return {};
        const Row& row = Shown(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case ColDate:
                return row.date;
            case ColPicture:
                return row.picture;
            case ColWeather:
                return row.weather;
            case ColEntry:
                return row.text;
            }
            break;
        case Qt::ToolTipRole:
            if (index.column() == ColPicture)
                return row.draft ? QStringFromPath(row.entry.picturePath) + QLatin1Char('\n') +
                                       QCoreApplication::translate("TciFindView",
                                                                   "The entry has changes not yet saved; what was "
                                                                   "found is the saved text.")
                                 : QStringFromPath(row.entry.picturePath);
            break;
        case Qt::DecorationRole:
            if (index.column() == ColWeather && row.entry.weather && IsKnownWeather(*row.entry.weather))
                return FWeatherIcons[static_cast<std::size_t>(StoredWeather(*row.entry.weather))];
            break;
        case Qt::FontRole:
            if (index.column() == ColEntry && row.remark) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            break;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const titles[ColCount] = {QT_TRANSLATE_NOOP("TciFindView", "Date"),
                                                     QT_TRANSLATE_NOOP("TciFindView", "Picture"),
                                                     QT_TRANSLATE_NOOP("TciFindView", "Weather"),
                                                     //: The column of the results holding a line of the diary entry
                                                     QT_TRANSLATE_NOOP("TciFindView", "Entry")};
        return section >= 0 && section < ColCount ? QCoreApplication::translate("TciFindView", titles[section])
                                                  : QVariant();
    }

private:
    struct Row {
        FoundEntry entry;
        bool made = false;  // the texts below are made
        QString date;
        QString picture;
        QString weather;
        QString text;
        std::vector<TextSpan> marks;  // UTF-16 ranges in text
        bool remark = false;          // text says why there is no snippet
        bool draft = false;           // the entry has changes not yet saved
    };

    const Row& Shown(int index) const
    {
        Row& row = FRows[static_cast<std::size_t>(index)];
        if (row.made)
            return row;
        row.made = true;
        const FoundEntry& entry = row.entry;
        if (entry.date)
            row.date = QLocale().toString(ToQDate(*entry.date), FDateFormat);
        row.picture = QStringFromPath(FileNamePart(entry.picturePath));
        row.draft = FHasDraft && FHasDraft(entry.docPath);
        if (row.draft)
            //: After a picture's name in the results: its entry has changes not yet saved
            row.picture += QCoreApplication::translate("TciFindView", " (draft)");
        row.weather = WeatherText(entry.weather);
        switch (entry.text) {
        case EntryText::Read:
            row.text = QString::fromStdString(entry.snippet.text);
            row.marks = Utf16Spans(entry.snippet.text, entry.snippet.marks);
            break;
        case EntryText::TooLarge:
            row.text = QCoreApplication::translate("TciFindView", "(entry too large to search)");
            row.remark = true;
            break;
        case EntryText::Binary:
            row.text = QCoreApplication::translate("TciFindView", "(not a text entry)");
            row.remark = true;
            break;
        case EntryText::Unreadable:
            row.text = QCoreApplication::translate("TciFindView", "(entry could not be read)");
            row.remark = true;
            break;
        }
        return row;
    }

    mutable std::vector<Row> FRows;
    QString FDateFormat;
    std::function<bool(const std::string&)> FHasDraft;
    std::array<QIcon, 3> FWeatherIcons;
};

namespace {

// Paints the Entry column's snippet as plain text with the matched ranges in
// bold. The text is laid out as it stands: nothing in an entry is ever read
// as markup.
class TSnippetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = dynamic_cast<const TFindResultModel*>(index.model());
        if (!model || index.column() != TFindResultModel::ColEntry || model->Marks(index.row()).empty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        QList<QTextLayout::FormatRange> bold;
        for (const TextSpan& span : model->Marks(index.row())) {
            QTextLayout::FormatRange range;
            range.start = span.start;
            range.length = span.length;
            range.format.setFontWeight(QFont::Bold);
            bold.append(range);
        }
        QTextLayout layout(text, item.font);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        textOption.setTextDirection(item.direction);
        layout.setTextOption(textOption);
        layout.setFormats(bold);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLeadingIncluded(false);
        layout.endLayout();

        const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                           : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                                  : QPalette::Normal;
        painter->save();
        painter->setClipRect(rect);
        painter->setPen(item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        const qreal top = rect.top() + (rect.height() - layout.boundingRect().height()) / 2;
        layout.draw(painter, QPointF(rect.left() + margin, top));
        painter->restore();
    }
};

}  // namespace

TciFindView::TciFindView(TDiaryIndexKeeper& keeper, QWidget* parent) : QDialog(parent), FKeeper(keeper)
{
    setObjectName(QStringLiteral("ciFindView"));
    // A tool window: it stays above the main window without blocking it, and
    // has only the close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(true);
    FDay = FToday = LocalToday();
    BuildControls();
    ConnectHandlers();
    ShowDayChoice();
    ShowTitle();
    FStale = true;
    resize(720, 420);
}

TciFindView::~TciFindView() = default;

void TciFindView::SetDraftMark(std::function<bool(const std::string& docPath)> hasDraft)
{
    FModel->SetDraftMark(std::move(hasDraft));
}

void TciFindView::BuildControls()
{
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(tr("Find in diary"));
    txtFind->setAccessibleName(tr("Find in diary"));
    txtFind->setClearButtonEnabled(true);
    // The clear button is the line edit's own; it gets a name to be read by.
    for (QToolButton* button : txtFind->findChildren<QToolButton*>())
        button->setAccessibleName(tr("Clear"));

    // On This Day's day: today's, or the shown entry's. Shown in that mode
    // only; the captions carry the dates (ShowDayChoice).
    pnlDay = new QWidget(this);
    pnlDay->setObjectName(QStringLiteral("pnlDay"));
    rbToday = new QRadioButton(pnlDay);
    rbToday->setObjectName(QStringLiteral("rbToday"));
    rbToday->setChecked(true);
    rbShownEntry = new QRadioButton(pnlDay);
    rbShownEntry->setObjectName(QStringLiteral("rbShownEntry"));
    auto* dayRow = new QHBoxLayout(pnlDay);
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->addWidget(rbToday);
    dayRow->addSpacing(12);
    dayRow->addWidget(rbShownEntry);
    dayRow->addStretch(1);
    pnlDay->hide();

    // A date bound is off until its check box says otherwise; the date edit
    // beside it is disabled meanwhile, so a screen reader reads both states.
    const QString dateFormat = ListDateFormat();
    const auto dateEdit = [&](const char* name, const QString& accessibleName) {
        auto* edit = new QDateEdit(QDate::currentDate(), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(accessibleName);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(dateFormat);
        edit->setEnabled(false);
        return edit;
    };
    //: Only entries from the date beside it on
    chkFrom = new QCheckBox(tr("&From"), this);
    chkFrom->setObjectName(QStringLiteral("chkFrom"));
    chkFrom->setAccessibleName(tr("Only entries from a date"));
    dtpFrom = dateEdit("dtpFrom", tr("From date"));
    //: Only entries up to the date beside it
    chkTo = new QCheckBox(tr("&To"), this);
    chkTo->setObjectName(QStringLiteral("chkTo"));
    chkTo->setAccessibleName(tr("Only entries up to a date"));
    dtpTo = dateEdit("dtpTo", tr("To date"));

    cboWeather = new QComboBox(this);
    cboWeather->setObjectName(QStringLiteral("cboWeather"));
    cboWeather->setAccessibleName(tr("Weather"));
    // Each item holds its weather as stored; "Any" holds -1.
    //: Any weather
    cboWeather->addItem(tr("Any"), -1);
    for (const TWeather weather : kWeathers)
        cboWeather->addItem(WeatherIcon(weather), WeatherText(weather), StoredWeather(weather));
    auto* weatherLabel = new QLabel(tr("&Weather"), this);
    weatherLabel->setObjectName(QStringLiteral("lbWeather"));
    weatherLabel->setBuddy(cboWeather);

    FModel = new TFindResultModel(this);
    lvResults = new QTreeView(this);
    lvResults->setObjectName(QStringLiteral("lvResults"));
    lvResults->setAccessibleName(tr("Results"));
    lvResults->setModel(FModel);
    lvResults->setItemDelegateForColumn(TFindResultModel::ColEntry, new TSnippetDelegate(lvResults));
    lvResults->setRootIsDecorated(false);
    lvResults->setItemsExpandable(false);
    lvResults->setUniformRowHeights(true);  // no row is measured: hundreds of rows stay fast
    lvResults->setAllColumnsShowFocus(true);
    lvResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResults->setTextElideMode(Qt::ElideRight);
    lvResults->header()->setStretchLastSection(true);
    lvResults->header()->setSectionsMovable(false);
    const QFontMetrics metrics(lvResults->font());
    const int pad = 3 * metrics.averageCharWidth();
    lvResults->setColumnWidth(TFindResultModel::ColDate,
                              metrics.horizontalAdvance(QLocale().toString(QDate(2000, 12, 30), dateFormat)) + pad);
    lvResults->setColumnWidth(TFindResultModel::ColPicture,
                              metrics.horizontalAdvance(QStringLiteral("IMG_20001230_000000.jpg")) + pad);
    int weatherWidth = 0;
    for (const TWeather weather : kWeathers)
        weatherWidth = std::max(weatherWidth, metrics.horizontalAdvance(WeatherText(weather)));
    lvResults->setColumnWidth(TFindResultModel::ColWeather, weatherWidth + 16 + 2 * pad);
    lvResults->installEventFilter(this);
    txtFind->installEventFilter(this);

    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    lbCount->setTextFormat(Qt::PlainText);
    lbCount->setAccessibleDescription(tr("Results"));

    // Why the list may be short: the search was cut, or the index is kept
    // for this run only. Hidden when there is nothing to say.
    lbNote = new QLabel(this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setTextFormat(Qt::PlainText);
    lbNote->setWordWrap(true);
    lbNote->setAccessibleDescription(tr("Note on the results"));
    lbNote->hide();

    btnSlideShow = new QPushButton(tr("&Slide Show"), this);
    btnSlideShow->setObjectName(QStringLiteral("btnSlideShow"));
    btnSlideShow->setAccessibleName(tr("Slide Show"));
    btnSlideShow->setToolTip(tr("Slide show over the results"));
    // Enter belongs to the result list, never to a default button.
    btnSlideShow->setAutoDefault(false);
    btnSlideShow->setEnabled(false);

    btnExport = new QPushButton(tr("&Export…"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setAccessibleName(tr("Export"));
    btnExport->setToolTip(tr("Export the results as one book"));
    btnExport->setAutoDefault(false);
    btnExport->setEnabled(false);

    tmrFind = new QTimer(this);
    tmrFind->setObjectName(QStringLiteral("tmrFind"));
    tmrFind->setSingleShot(true);
    tmrFind->setInterval(kFindDelayMs);

    auto* filters = new QHBoxLayout;
    filters->addWidget(chkFrom);
    filters->addWidget(dtpFrom);
    filters->addSpacing(12);
    filters->addWidget(chkTo);
    filters->addWidget(dtpTo);
    filters->addSpacing(12);
    filters->addWidget(weatherLabel);
    filters->addWidget(cboWeather);
    filters->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbCount, 1);
    bottom->addWidget(btnSlideShow);
    bottom->addWidget(btnExport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(pnlDay);
    layout->addLayout(filters);
    layout->addWidget(lvResults, 1);
    layout->addWidget(lbNote);
    layout->addLayout(bottom);

    QWidget* const order[] = {txtFind, rbToday,    rbShownEntry, chkFrom,      dtpFrom,  chkTo,
                              dtpTo,   cboWeather, lvResults,    btnSlideShow, btnExport};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TciFindView::ConnectHandlers()
{
    // Every change of the text searches, whoever makes it: typing, pasting,
    // or assistive software setting the text through the accessibility
    // interface (which edits nothing by key). The window's own changes hold
    // the signal back.
    ConnectGuarded(txtFind, &QLineEdit::textChanged, this, [this] { txtFindEdited(); });
    ConnectGuarded(rbToday, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbDayClick();
    });
    ConnectGuarded(rbShownEntry, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbDayClick();
    });
    ConnectGuarded(chkFrom, &QCheckBox::toggled, this, [this] { chkFromClick(); });
    ConnectGuarded(chkTo, &QCheckBox::toggled, this, [this] { chkToClick(); });
    ConnectGuarded(dtpFrom, &QDateEdit::dateChanged, this, [this] { FiltersChanged(); });
    ConnectGuarded(dtpTo, &QDateEdit::dateChanged, this, [this] { FiltersChanged(); });
    ConnectGuarded(cboWeather, &QComboBox::currentIndexChanged, this, [this] { FiltersChanged(); });
    ConnectGuarded(tmrFind, &QTimer::timeout, this, [this] { tmrFindTimer(); });
    ConnectGuarded(lvResults, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { OpenResult(index); });
    ConnectGuarded(btnSlideShow, &QPushButton::clicked, this, [this] { btnSlideShowClick(); });
    ConnectGuarded(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    ConnectGuarded(&FKeeper, &TDiaryIndexKeeper::IndexChanged, this, [this] { keeperIndexChanged(); });
}

void TciFindView::ShowFind()
{
    if (FMode != TMode::Find) {
        SetMode(TMode::Find);
        FStale = true;
    }
    if (FStale) {
        tmrFind->stop();
        Search();
    }
    show();
    raise();
    activateWindow();
    txtFind->setFocus();
    txtFind->selectAll();
}

void TciFindView::ShowOnThisDay(year_month_day today, std::optional<year_month_day> shownEntryDay)
{
    FToday = today.ok() ? today : LocalToday();
    FShownEntryDay = shownEntryDay && shownEntryDay->ok() ? shownEntryDay : std::nullopt;
    {
        const QSignalBlocker quiet(txtFind);
        txtFind->clear();
    }
    // Each opening starts from today; the shown entry's day is a click away.
    {
        const QSignalBlocker quietToday(rbToday);
        const QSignalBlocker quietEntry(rbShownEntry);
        rbToday->setChecked(true);
    }
    FDay = FToday;
    ShowDayChoice();
    SetMode(TMode::OnThisDay);
    tmrFind->stop();
    Search();
    show();
    raise();
    activateWindow();
    lvResults->setFocus();
}

// Typing leaves On This Day: what is typed is searched in the whole diary.
void TciFindView::txtFindEdited()
{
    if (FMode != TMode::Find)
        SetMode(TMode::Find);
    tmrFind->start();
}

// The filters on show belong to the mode: those of the other are put aside
// and come back with it.
void TciFindView::SetMode(TMode mode)
{
    if (mode != FMode) {
        const TFilters shown = Filters();
        SetFilters(FOtherFilters);
        FOtherFilters = shown;
        FMode = mode;
    }
    pnlDay->setVisible(FMode == TMode::OnThisDay);
    FFoundYears.clear();
    ShowTitle();
}

TciFindView::TFilters TciFindView::Filters() const
{
    return TFilters{chkFrom->isChecked(), dtpFrom->date(), chkTo->isChecked(), dtpTo->date(),
                    cboWeather->currentIndex()};
}

// Sets the controls without a search of their own: the caller searches.
void TciFindView::SetFilters(const TFilters& filters)
{
    const QSignalBlocker quietFrom(chkFrom);
    const QSignalBlocker quietFromDate(dtpFrom);
    const QSignalBlocker quietTo(chkTo);
    const QSignalBlocker quietToDate(dtpTo);
    const QSignalBlocker quietWeather(cboWeather);
    chkFrom->setChecked(filters.from);
    dtpFrom->setDate(filters.fromDate.isValid() ? filters.fromDate : QDate::currentDate());
    dtpFrom->setEnabled(filters.from);
    chkTo->setChecked(filters.to);
    dtpTo->setDate(filters.toDate.isValid() ? filters.toDate : QDate::currentDate());
    dtpTo->setEnabled(filters.to);
    cboWeather->setCurrentIndex(std::max(filters.weather, 0));
}

// The two days On This Day can look back from, each with its date.
void TciFindView::ShowDayChoice()
{
    const QString format = ListDateFormat();
    rbToday->setText(tr("To&day (%1)").arg(QLocale().toString(ToQDate(FToday), format)));
    rbShownEntry->setEnabled(FShownEntryDay.has_value());
    rbShownEntry->setText(
        FShownEntryDay ? tr("The shown e&ntry's day (%1)").arg(QLocale().toString(ToQDate(*FShownEntryDay), format))
                       : tr("The shown e&ntry's day (no dated entry shown)"));
    for (QRadioButton* button : {rbToday, rbShownEntry})
        button->setAccessibleName(QString(button->text()).remove(QLatin1Char('&')));
}

void TciFindView::rbDayClick()
{
    // The title changes with the answer: day and years together.
    FDay = rbShownEntry->isChecked() && FShownEntryDay ? *FShownEntryDay : FToday;
    tmrFind->start();
}

void TciFindView::chkFromClick()
{
    dtpFrom->setEnabled(chkFrom->isChecked());
    FiltersChanged();
}

void TciFindView::chkToClick()
{
    dtpTo->setEnabled(chkTo->isChecked());
    FiltersChanged();
}

void TciFindView::FiltersChanged()
{
    tmrFind->start();
}

// A shown list is brought up to date at once (after the usual pause, which
// also gathers a burst of changes); a hidden one when it is next shown.
void TciFindView::keeperIndexChanged()
{
    if (isVisible())
        tmrFind->start();
    else
        FStale = true;
}

void TciFindView::tmrFindTimer()
{
    Search();
}

void TciFindView::Search()
{
    FStale = false;
    const std::optional<year_month_day> from =
        chkFrom->isChecked() ? std::optional(ToYearMonthDay(dtpFrom->date())) : std::nullopt;
    const std::optional<year_month_day> to =
        chkTo->isChecked() ? std::optional(ToYearMonthDay(dtpTo->date())) : std::nullopt;
    const int chosen = cboWeather->currentData().toInt();
    const std::optional<TWeather> weather = chosen >= 0 ? std::optional(WeatherFromStored(chosen)) : std::nullopt;
    if (FMode == TMode::Find) {
        FindQuery query;
        query.text = txtFind->text().toStdString();
        query.from = from;
        query.to = to;
        query.weather = weather;
        ShowResult(FKeeper.Find(query));
        return;
    }
    // On This Day gives a few entries per year at most; the filters shown
    // apply to them as well.
    FindResult result = FKeeper.OnThisDay(static_cast<unsigned>(FDay.month()), static_cast<unsigned>(FDay.day()),
                                          static_cast<int>(FDay.year()));
    std::erase_if(result.entries, [&](const FoundEntry& entry) {
        if (weather && entry.weather != weather)
            return true;
        if ((from || to) && !entry.date)
            return true;
        return (from && sys_days(*entry.date) < sys_days(*from)) || (to && sys_days(*entry.date) > sys_days(*to));
    });
    ShowResult(std::move(result));
}

void TciFindView::ShowResult(FindResult result)
{
    // The picture chosen before stays chosen when it is still listed.
    std::string chosen;
    if (const QModelIndex current = lvResults->currentIndex(); current.isValid())
        chosen = FModel->Entry(current.row()).picturePath;
    const bool truncated = result.truncated;
    FModel->SetEntries(std::move(result.entries));
    const int count = FModel->Count();

    QString text;
    if (!result.note.empty())
        text = QString::fromStdString(result.note);
    else if (count == 0)
        text = tr("No entry found");
    else if (truncated)
        text = tr("The first %1 entries; more match").arg(count);
    else if (count == 1)
        text = tr("1 entry");
    else
        text = tr("%1 entries").arg(count);
    lbCount->setText(text);
    lbCount->setAccessibleName(text);

    QStringList notes;
    if (result.note.empty() && result.shortened)
        notes << tr("Only the first %1 words of the search are used, each up to %2 characters.")
                     .arg(kMaxSearchTerms)
                     .arg(kMaxTermLength);
    if (!result.indexNote.empty())
        notes << QString::fromStdString(result.indexNote);
    const QString note = notes.join(QLatin1Char(' '));
    lbNote->setText(note);
    lbNote->setAccessibleName(note);
    lbNote->setVisible(!note.isEmpty());
    btnSlideShow->setEnabled(count > 0);
    btnExport->setEnabled(count > 0);
    if (FMode == TMode::OnThisDay) {
        std::vector<int> years;
        for (int row = 0; row < count; ++row) {
            if (const auto& date = FModel->Entry(row).date)
                years.push_back(static_cast<int>(date->year()));
        }
        std::sort(years.begin(), years.end());
        years.erase(std::unique(years.begin(), years.end()), years.end());
        // Years are not amounts: no group separator in 2019.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QStringList names;
        for (const int year : years)
            names << locale.toString(year);
        FFoundYears = names.join(tr(", ", "between the years in On This Day's title"));
        ShowTitle();
    }

    if (count > 0) {
        int row = 0;
        for (int i = 0; i < count && !chosen.empty(); ++i) {
            if (FModel->Entry(i).picturePath == chosen) {
                row = i;
                break;
            }
        }
        lvResults->setCurrentIndex(FModel->index(row, 0));
        lvResults->scrollTo(FModel->index(row, 0));
    }
    emit ResultsShown();
}

// On This Day says its day and the years it found: "17 December — 2019,
// 2022, 2025". The day's form is the translator's (a QDate format), its
// month name the locale's.
void TciFindView::ShowTitle()
{
    if (FMode == TMode::Find) {
        setWindowTitle(tr("Find in Diary"));
        return;
    }
    const QString day =
        QLocale().toString(ToQDate(FDay), tr("d MMMM", "On This Day's title: a QDate format of the day and month"));
    setWindowTitle(FFoundYears.isEmpty()
                       ? tr("%1 \u2014 no entries", "On This Day's title").arg(day)
                       : tr("%1 \u2014 %2", "On This Day's title: the day, the years").arg(day, FFoundYears));
}

void TciFindView::PictureShown(const std::string& picturePath, bool showRunning)
{
    FFollowShow = FFollowShow && showRunning;
    if (!FFollowShow)
        return;
    for (int row = 0; row < FModel->Count(); ++row) {
        if (FModel->Entry(row).picturePath == picturePath) {
            lvResults->setCurrentIndex(FModel->index(row, 0));
            lvResults->scrollTo(FModel->index(row, 0));
            return;
        }
    }
}

void TciFindView::OpenResult(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= FModel->Count())
        return;
    emit OpenPicture(FModel->Entry(index.row()).picturePath);
}

void TciFindView::btnSlideShowClick()
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(FModel->Count()));
    for (int row = 0; row < FModel->Count(); ++row)
        paths.push_back(FModel->Entry(row).picturePath);
    if (paths.empty())
        return;
    FFollowShow = true;
    emit SlideShowOver(std::move(paths));
}

void TciFindView::btnExportClick()
{
    std::vector<FoundEntry> entries;
    entries.reserve(static_cast<std::size_t>(FModel->Count()));
    for (int row = 0; row < FModel->Count(); ++row)
        entries.push_back(FModel->Entry(row));
    if (!entries.empty())
        emit ExportOver(std::move(entries));
}

// The first showing is centred over the main window; later ones come back
// where the window was left.
void TciFindView::showEvent(QShowEvent* event)
{
    if (!FPlaced) {
        FPlaced = true;
        CentreOverOwner(this);
    }
    QDialog::showEvent(event);
}

bool TciFindView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == lvResults && enter && plain) {
        Guarded([this] { OpenResult(lvResults->currentIndex()); });
        return true;
    }
    if (watched == txtFind && plain) {
        // Enter searches at once; Down goes on to the results.
        if (enter) {
            tmrFind->stop();
            Guarded([this] { Search(); });
            return true;
        }
        if (key->key() == Qt::Key_Down && FModel->Count() > 0) {
            lvResults->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
