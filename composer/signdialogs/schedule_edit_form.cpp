/*
 * Edits the schedule records of a file one at a time, in a grid of slots, keeps the file in step
 * with each edit and sends the open schedule to a sign over the composer's link. LoadScheduleFile
 * reads the file into file_ and copies record 0 into edit_. Edits change edit_ through Slot and
 * SlotEdited, which repaint the row, copy the header fields back and save. SaveScheduleFile puts
 * edit_ back into its record and writes the file only if it read. OpenSchedule stamps every header
 * with the composer's link settings, shows the dialog modally, and stores and saves once more when
 * it closes.
 */
#include "composer/signdialogs/schedule_edit_form.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <memory>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/settings/language.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/connection_checks.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_link.h"
#include "signlink/transfer_log.h"
#include "signlink/sign_ids.h"
#include "winkit/guarded_connect.h"

namespace {
// Eighteen columns, following kHeadings: number, two dates, two times, type, seven day marks in
// columns 6 to 12, and five message files starting at kFirstMessageColumn (13).
constexpr int kColumns = 18;
constexpr int kFirstMessageColumn = 13;
// The baud rates of the list: 2400, 9600, 19200.
constexpr int kListedBauds = 3;
// The highest sign ID the two digits of a schedule header hold.
constexpr int kMaxScheduleSignId = 99;
// The column headings, with the day each weekday letter stands for.
const char* const kHeadings[kColumns][2] = {{"#", nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "StartDate"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "EndDate"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "StartTime"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "EndTime"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Type"), nullptr},
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "S", "Sunday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "M", "Monday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "T", "Tuesday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "W", "Wednesday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "T", "Thursday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "F", "Friday"),
                                            QT_TRANSLATE_NOOP3("TScheduleEditForm", "S", "Saturday"),
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Message1"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Message2"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Message3"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Message4"), nullptr},
                                            {QT_TRANSLATE_NOOP("TScheduleEditForm", "Message5"), nullptr}};
// Gives -1 for any text StrToIntDef cannot convert, so callers can tell an unreadable field apart
// from a real 0.
int Digits(const std::string& text) { return StrToIntDef(text, -1); }

// The date pickers' formats, and the widest date they show.
constexpr char kDateFormat[] = "MM/dd/yyyy";
// A 12-hour clock with AM/PM, so 14:30 shows as "02:30 PM".
constexpr char kTimeFormat[] = "hh:mm AP";

// Used both for the cell editors and for measuring the date columns in the constructor, so the
// widths fit the editors that really appear.
QDateEdit* MakeDateEditor(QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setDisplayFormat(kDateFormat);
    e->setCalendarPopup(true);
    // A blank date shows nothing: the picker's least date stands for it.
    e->setSpecialValueText(" ");
    return e;
}

QTimeEdit* MakeTimeEditor(QWidget* parent) {
    auto* e = new QTimeEdit(parent);
    e->setDisplayFormat(kTimeFormat);
    return e;
}

// The calendar of a blank date opens at today's month.
class TBlankDatePage : public QObject {
public:
    explicit TBlankDatePage(QDateEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    // Installed on the calendar: when it opens on a blank date, it turns to today's month instead
    // of the minimum date's month. It returns false so the Show event still goes on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && edit_->date() == edit_->minimumDate()) {
            const QDate today = QDate::currentDate();
            edit_->calendarWidget()->setCurrentPage(today.year(), today.month());
        }
        return false;
    }

private:
    QDateEdit* edit_;
};

// A date typed into a blank picker: the first digit starts from today's
// date with the month selected, so that the digits fill month, day and
// year as in a picker that shows a date.
class TBlankDateTyping : public QObject {
public:
    explicit TBlankDateTyping(QDateEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    // Acts only while the picker is blank: after setDate the date is no longer the minimum, so
    // later digits are typed normally. Non-digit keys pass through untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || edit_->date() != edit_->minimumDate()) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0].isDigit()) {
            edit_->setDate(QDate::currentDate());
            edit_->setSelectedSection(QDateTimeEdit::MonthSection);
        }
        return false;
    }

private:
    QDateEdit* edit_;
};
}  // namespace

// Editors over the date, time and type cells; each finished edit goes into
// the slot and the file. An editor that the operator did not change writes
// nothing back: opening a blank date or time, or an empty slot's type, and
// moving on leaves the slot as it was.
class TScheduleCellDelegate : public QStyledItemDelegate {
public:
    explicit TScheduleCellDelegate(TScheduleEditForm* form) : QStyledItemDelegate(form), form_(form) {}
    // Dates are columns 1 and 2, times are 3 and 4, and every other column gets the type box.
    // Since columns 0 and 6 and up are not editable, only column 5 reaches that branch.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int c = index.column();
        QWidget* editor = nullptr;
        // Each editor's change signals set its "touched" property. The editor is the connection's
        // context, so the connections end with it.
        auto touched = [](QWidget* e) { return [e] { e->setProperty(kTouched, true); }; };
        if (c == 1 || c == 2) {
            QDateEdit* e = MakeDateEditor(parent);
            e->calendarWidget()->installEventFilter(new TBlankDatePage(e));
            e->installEventFilter(new TBlankDateTyping(e));
            winkit::Connect(e, &QDateEdit::dateChanged, e, touched(e));
            // A day picked in the calendar counts even when it is the one shown.
            winkit::Connect(e->calendarWidget(), &QCalendarWidget::clicked, e, touched(e));
            winkit::Connect(e->calendarWidget(), &QCalendarWidget::activated, e, touched(e));
            editor = e;
        } else if (c == 3 || c == 4) {
            QTimeEdit* e = MakeTimeEditor(parent);
            winkit::Connect(e, &QTimeEdit::timeChanged, e, touched(e));
            editor = e;
        } else {
            auto* e = new QComboBox(parent);
            e->addItems({"Daily", "Continual", "Weekly"});
            winkit::Connect(e, qOverload<int>(&QComboBox::activated), e, touched(e));
            editor = e;
        }
        editor->setProperty(kTouched, false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TLegacyScheduleSlot& s = form_->Slot(index.row());
        const int c = index.column();
        // The blocker keeps the setDate, setTime and setCurrentIndex calls below from firing the
        // touched slots, so "touched" reflects only what the operator does.
        const QSignalBlocker quiet(editor);
        editor->setProperty(kTouched, false);
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            const std::string md = c == 1 ? s.startDate : s.endDate;
            const int year = Digits(c == 1 ? s.startYear : s.endYear);
            const int v = Digits(md);
            // For example, a month-day "0315" with year "2025" gives 315, which becomes 15 March
            // 2025. Month 13 or day 0 makes an invalid QDate, which is shown as blank.
            const QDate date = v > 0 ? QDate(year > 0 ? year : 2004, v / 100, v % 100) : QDate();
            // A blank month or day gives an empty picker.
            d->setDate(date.isValid() ? date : d->minimumDate());
        } else if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
            const int v = Digits(c == 3 ? s.startTime : s.endTime);
            // "1430" becomes 14:30. The modulos keep an out-of-range value valid: "2575" becomes
            // 01:15. An unreadable time opens at midnight.
            t->setTime(v >= 0 ? QTime(v / 100 % 24, v % 100 % 60) : QTime(0, 0));
        } else if (auto* b = qobject_cast<QComboBox*>(editor)) {
            // An empty slot shows no type.
            b->setCurrentIndex(s.type <= kSlotWeekly ? s.type : -1);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // An untouched editor writes nothing, so passing through a blank cell does not fill it
        // with the editor's default.
        if (!editor->property(kTouched).toBool()) return;
        TLegacyScheduleSlot& s = form_->Slot(index.row());
        const int c = index.column();
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            const QDate date = d->date();
            // Emptying a date blanks only the month and day; the year field keeps its old value.
            if (date == d->minimumDate()) {
                // Emptied: a blank month and day.
                (c == 1 ? s.startDate : s.endDate) = "    ";
            } else {
                (c == 1 ? s.startDate : s.endDate) = Format("%02d%02d", date.month(), date.day());
                (c == 1 ? s.startYear : s.endYear) = Format("%04d", date.year());
            }
        } else if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
            (c == 3 ? s.startTime : s.endTime) = Format("%02d%02d", t->time().hour(), t->time().minute());
        } else if (auto* b = qobject_cast<QComboBox*>(editor)) {
            if (b->currentIndex() < 0) return;
            // A Weekly slot keeps the days it has; the day marks change them.
            s.type = static_cast<uint8_t>(b->currentIndex());
        }
        // Every finished cell edit is repainted, copied into the header and saved at once.
        form_->SlotEdited(index.row());
    }

private:
    static constexpr const char* kTouched = "touched";
    TScheduleEditForm* form_;
};

TScheduleEditForm::TScheduleEditForm(TSend& link, QWidget* parent) : QDialog(parent), link_(link) {
    setObjectName("ScheduleEditForm");
    setWindowTitle(tr("Message Run Schedule"));
    ScheduleGrid = new QTableWidget(kScheduleSlots, kColumns, this);
    ScheduleGrid->setObjectName("ScheduleGrid");
    QStringList headings;
    // The weekday letters repeat "S" and "T", so each one carries its day as a translation
    // context.
    for (const auto& h : kHeadings) headings << tr(h[0], h[1]);
    ScheduleGrid->setHorizontalHeaderLabels(headings);
    ScheduleGrid->verticalHeader()->hide();
    // Day-mark columns are 24 wide, the number column 28, and all others 84 until the pickers are
    // measured.
    for (int c = 0; c < kColumns; ++c) ScheduleGrid->setColumnWidth(c, c >= 6 && c <= 12 ? 24 : c == 0 ? 28 : 84);
    // The date and time columns are as wide as their pickers need to show
    // a whole value, "12/15/2026" and "12:00 PM" (an editor covers its
    // cell within the grid's line).
    {
        // The editors have no parent, are only measured, and are deleted when the block ends.
        std::unique_ptr<QDateEdit> date(MakeDateEditor(nullptr));
        std::unique_ptr<QTimeEdit> time(MakeTimeEditor(nullptr));
        // One pixel is added for the grid line when lines are shown.
        const int line = ScheduleGrid->showGrid() ? 1 : 0;
        for (int c : {1, 2}) ScheduleGrid->setColumnWidth(c, std::max(84, date->sizeHint().width() + line));
        for (int c : {3, 4}) ScheduleGrid->setColumnWidth(c, std::max(84, time->sizeHint().width() + line));
    }
    ScheduleGrid->setItemDelegate(new TScheduleCellDelegate(this));
    // Selecting a date, time or type cell places its editor over it (and
    // finishes the edit of the cell before).
    ScheduleGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
    for (int r = 0; r < kScheduleSlots; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            // The number, day-mark and file columns can be selected but not edited; day marks
            // change through CellClicked and files through BrowseButtonClick.
            if (c == 0 || c >= 6) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            ScheduleGrid->setItem(r, c, item);
        }
    winkit::Connect(ScheduleGrid, &QTableWidget::cellClicked, this, &TScheduleEditForm::CellClicked);
    // Scrolling the grid finishes the open edit and takes its editor away.
    for (QScrollBar* bar : {ScheduleGrid->verticalScrollBar(), ScheduleGrid->horizontalScrollBar()})
        winkit::Connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Giving focus back to the grid takes it away from the open editor, which finishes the
            // edit before the editor scrolls out of its cell.
            const QWidget* focus = QApplication::focusWidget();
            if (focus && ScheduleGrid->viewport()->isAncestorOf(focus)) ScheduleGrid->setFocus();
        });
    // The double click has already made the cell current, so BrowseButtonClick acts on it.
    winkit::Connect(ScheduleGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column >= kFirstMessageColumn) BrowseButtonClick();
    });

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    NameEdit->setMaxLength(30);
    RecordLabel = new QLabel(this);
    RecordLabel->setObjectName("RecordLabel");
    IDEdit = new QLineEdit(this);
    IDEdit->setObjectName("IDEdit");
    IDEdit->setMaxLength(2);
    RadioDirect = new QRadioButton(tr("Direct Link"), this);
    RadioModem = new QRadioButton(tr("Telephone Modem"), this);
    RadioInternet = new QRadioButton(tr("Internet"), this);
    // Switching radios fires toggled for both the old and the new button; ShowLinkFields reads
    // only the checked state, so both calls give the same result.
    for (QRadioButton* b : {RadioDirect, RadioModem, RadioInternet}) winkit::Connect(b, &QRadioButton::toggled, this, &TScheduleEditForm::ShowLinkFields);
    PortList = new QComboBox(this);
    BaudList = new QComboBox(this);
    // The indexes 0, 1 and 2 stand for 2400, 9600 and 19200 in FillFields and StoreFields. Index 3
    // exists only when FillFields adds an unlisted rate.
    BaudList->addItems({"2400", "9600", "19200"});
    TelEdit = new QLineEdit(this);
    TelEdit->setMaxLength(30);
    IPEdit = new QLineEdit(this);
    PortEdit = new QLineEdit(this);
    BaudLabel = new QLabel(tr("Baud:"), this);
    TelLabel = new QLabel(tr("Tel:"), this);
    IPLabel = new QLabel(tr("IP Address"), this);
    PortLabel = new QLabel(tr("Port"), this);
    // The buddy links are what ShowLinkFields uses to hide each label together with its field.
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{BaudLabel, BaudList}, {TelLabel, TelEdit},
                                {IPLabel, IPEdit}, {PortLabel, PortEdit}})
        label->setBuddy(field);
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    BrowseButton = button(tr("&Browse File"), "BrowseButton");
    PreviewButton = button(tr("&Preview"), "PreviewButton");
    DeleteButton = button(tr("&Delete"), "DeleteButton");
    ClearAllButton = button(tr("&Delete All"), "ClearAllButton");
    HelpBtn = button(tr("&Help"), "HelpBtn");
    SendBtn = button(tr("&Send"), "SendBtn");
    BitBtn1 = button(tr("&Exit"), "BitBtn1");
    LeftBtn = button("<", "LeftBtn");
    RightBtn = button(">", "RightBtn");
    winkit::Connect(BrowseButton, &QPushButton::clicked, this, &TScheduleEditForm::BrowseButtonClick);
    winkit::Connect(PreviewButton, &QPushButton::clicked, this, &TScheduleEditForm::SpeedButton4Click);
    winkit::Connect(DeleteButton, &QPushButton::clicked, this, &TScheduleEditForm::SpeedButton1Click);
    winkit::Connect(ClearAllButton, &QPushButton::clicked, this, &TScheduleEditForm::ClearAllButtonClick);
    winkit::Connect(HelpBtn, &QPushButton::clicked, this, &TScheduleEditForm::HelpBtnClick);
    winkit::Connect(SendBtn, &QPushButton::clicked, this, &TScheduleEditForm::SendBtnClick);
    // Exit only closes the modal run; OpenSchedule stores and saves after the run whatever the
    // result.
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(LeftBtn, &QPushButton::clicked, this, &TScheduleEditForm::LeftBtnClick);
    winkit::Connect(RightBtn, &QPushButton::clicked, this, &TScheduleEditForm::RightBtnClick);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Schedule Name:"), this));
    top->addWidget(NameEdit, 1);
    top->addWidget(LeftBtn);
    top->addWidget(RecordLabel);
    top->addWidget(RightBtn);
    auto* linkGrid = new QGridLayout;
    linkGrid->addWidget(new QLabel(tr("Default Connection settings is shown below and do not change it. Only when you want "
                                  "to send to multiple signs or locations, you can change the settings below."),
                               this),
                    0, 0, 1, 8);
    linkGrid->addWidget(new QLabel(tr("ID"), this), 1, 0);
    linkGrid->addWidget(IDEdit, 1, 1);
    linkGrid->addWidget(RadioDirect, 1, 2);
    linkGrid->addWidget(RadioModem, 1, 3);
    linkGrid->addWidget(RadioInternet, 1, 4);
    linkGrid->addWidget(PortList, 2, 0, 1, 2);
    linkGrid->addWidget(BaudLabel, 2, 2);
    linkGrid->addWidget(BaudList, 2, 3);
    linkGrid->addWidget(TelLabel, 2, 4);
    linkGrid->addWidget(TelEdit, 2, 5);
    linkGrid->addWidget(IPLabel, 3, 2);
    linkGrid->addWidget(IPEdit, 3, 3);
    linkGrid->addWidget(PortLabel, 3, 4);
    linkGrid->addWidget(PortEdit, 3, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BrowseButton, PreviewButton, DeleteButton, ClearAllButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(HelpBtn);
    buttons->addWidget(SendBtn);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ScheduleGrid, 1);
    layout->addLayout(linkGrid);
    layout->addLayout(buttons);
    resize(1120, 640);
    // Loading in the constructor fills the grid and fields before OpenSchedule first shows the
    // dialog.
    LoadScheduleFile();
}

// A nonzero today member takes the place of the system date in the schedule checks.
TDateTime TScheduleEditForm::Today() const { return today != 0 ? today : ::Today(); }

std::string TScheduleEditForm::SchedulePath() const {
    const TIniFile ini(ComposerIniPath());
    // The folder and file name come from the Schedule section of the composer's ini file,
    // defaulting to the program folder and kScheduleFileName.
    return IncludeTrailingPathDelimiter(ini.ReadString("Schedule", "Path", ProgramData().ProgramFolder)) +
           ini.ReadString("Schedule", "File", kScheduleFileName);
}

TScheduleLoad TScheduleEditForm::LoadScheduleFile() {
    const std::string path = SchedulePath();
    TScheduleLoad result = TScheduleLoad::Unreadable;
    // Until it has been read, the file is not written over.
    fileRead_ = false;
    toldNotSaved_ = false;
    try {
        result = file_.Load(path);
    } catch (const Exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
        return result;
    }
    // Only a file that loaded or was created may be written; an unreadable or too-short file stays
    // as it is on disk.
    fileRead_ = result == TScheduleLoad::Loaded || result == TScheduleLoad::Created;
    // A file that is there but cannot serve is reported and kept as it is.
    if (result == TScheduleLoad::Unreadable)
        ReportMessage(tr("Cannot read the schedule file %1").arg(QString::fromStdString(path)).toStdString(), "ERROR",
                      TReportIcon::Error);
    else if (result == TScheduleLoad::TooShort)
        ReportMessage(
            tr("The schedule file %1 is too short and is not used").arg(QString::fromStdString(path)).toStdString(),
            "ERROR", TReportIcon::Error);
    open_ = 0;
    // edit_ is a copy: changes reach file_ only when SaveScheduleFile copies it back.
    edit_ = file_.Records()[0];
    FillFields();
    PaintGrid();
    return result;
}

void TScheduleEditForm::SaveScheduleFile() {
    // Copied back on every call, so file_ keeps the edits even when the file is not written, and
    // Navigate shows them again.
    file_.Records()[open_] = edit_;
    // A file that exists but did not read is left as it is: the defaults
    // the editor shows instead are not written over it.
    if (!fileRead_) {
        // Said once: the editor goes on showing the edits, which the file
        // does not take.
        if (!toldNotSaved_)
            ReportMessage(tr("The schedule file %1 did not read whole: changes to it are not saved.")
                              .arg(QString::fromStdString(SchedulePath()))
                              .toStdString(),
                          "Warning", TReportIcon::Warning);
        // The flag is reset only by LoadScheduleFile, so the warning appears once per load.
        toldNotSaved_ = true;
        return;
    }
    try {
        file_.Save(SchedulePath());
    } catch (const Exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }
}

void TScheduleEditForm::ShowLinkFields() {
    const bool internet = RadioInternet->isChecked();
    const bool modem = RadioModem->isChecked();
    PortList->setVisible(!internet);
    BaudList->setVisible(!internet);
    TelEdit->setVisible(modem);
    IPEdit->setVisible(internet);
    PortEdit->setVisible(internet);
    // isVisibleTo is used instead of isVisible, so the labels are right even before the dialog is
    // shown.
    for (QLabel* label : {BaudLabel, TelLabel, IPLabel, PortLabel}) label->setVisible(label->buddy()->isVisibleTo(this));
}

void TScheduleEditForm::FillFields() {
    const TLegacySchedule& s = edit_.schedule;
    NameEdit->setText(QString::fromStdString(s.name));
    TelEdit->setText(QString::fromStdString(s.telephone));
    IPEdit->setText(QString::fromStdString(s.ipAddress));
    PortEdit->setText(QString::number(s.tcpPort));
    // A rate the list does not hold is shown as a choice of its own.
    while (BaudList->count() > kListedBauds) BaudList->removeItem(kListedBauds);
    if (unlistedBaud_ > 0) {
        BaudList->addItem(QString::number(unlistedBaud_));
        BaudList->setCurrentIndex(kListedBauds);
    } else {
        // Any rate other than 2400 and 19200 shows as 9600 here.
        BaudList->setCurrentIndex(s.baudRate == 2400 ? 0 : s.baudRate == 19200 ? 2 : 1);
    }
    const int port = PortList->findText(QString("COM%1").arg(s.comPort));
    // A COM port that is not in the list leaves the list's current choice unchanged.
    if (port >= 0) PortList->setCurrentIndex(port);
    IDEdit->setText(QString::fromStdString(NormalizeScheduleSignId(s.signId)));
    // Records are counted from 1 for the operator.
    RecordLabel->setText(QString("%1/10").arg(open_ + 1));
}

void TScheduleEditForm::StoreFields() {
    TLegacySchedule& s = edit_.schedule;
    s.name = NameEdit->text().toStdString();
    s.telephone = TelEdit->text().toStdString();
    // The address is cut to its first 16 characters.
    s.ipAddress = IPEdit->text().left(16).toStdString();
    // A port the link cannot use (a number above 65535, letters) is not
    // taken: the header and the composer's link keep theirs, and the field
    // shows it again. An empty field is port 0.
    int port = 0;
    const std::string portText = Trim(PortEdit->text().toStdString());
    if (portText.empty() || ParseTcpPort(portText, port)) {
        s.tcpPort = port;
    } else {
        PortEdit->setText(QString::number(s.tcpPort));
        ReportMessage("Error: Internet Port should be between 0 to 65535!", "Warnings! ", TReportIcon::Warning);
    }
    // The composer's unlisted rate, still chosen, stays the link's rate; the
    // header keeps its own.
    const bool keepsUnlisted = BaudList->currentIndex() >= kListedBauds;
    if (!keepsUnlisted)
        s.baudRate = BaudList->currentIndex() == 0 ? 2400 : BaudList->currentIndex() == 2 ? 19200 : 9600;
    // "COM12" gives 12 from the two characters after "COM"; text that does not convert gives 0,
    // which max turns into 1.
    s.comPort = static_cast<uint16_t>(std::max(1, PortList->currentText().mid(3, 2).toInt()));
    s.signId = NormalizeScheduleSignId(IDEdit->text().toStdString());
    // The composer's link follows what the header now holds.
    link_.telephone = s.telephone;
    link_.SetInternetIP(s.ipAddress);
    link_.SetInternetPort(s.tcpPort);
    if (!keepsUnlisted) {
        link_.SetBaudRate(s.baudRate);
        unlistedBaud_ = 0;
    }
}

void TScheduleEditForm::PaintRow(int row) {
    TLegacyScheduleSlot& s = Slot(row);
    // The slot is brought to its invariants before it is shown, so the grid never shows a state
    // the slot cannot keep.
    KeepSlotInvariants(s);
    auto set = [&](int c, const std::string& text) { ScheduleGrid->item(row, c)->setText(QString::fromStdString(text)); };
    set(0, edit_.firstEntry[row] ? IntToStr(edit_.firstEntry[row]) : "");
    set(1, ScheduleDateText(s.startDate, s.startYear));
    set(2, ScheduleDateText(s.endDate, s.endYear));
    set(3, ScheduleTimeText(s.startTime));
    set(4, ScheduleTimeText(s.endTime));
    set(5, ScheduleTypeText(s.type));
    // Bit d of weekdays is column 6+d, with bit 0 for Sunday. For example, weekdays 34 (bits 1 and
    // 5) marks Monday and Friday.
    for (int d = 0; d < 7; ++d) set(6 + d, (s.weekdays >> d) & 1 ? "V" : "");
    // Only the file name shows; the full path stays in the slot.
    for (int f = 0; f < kSlotFiles; ++f) set(kFirstMessageColumn + f, ExtractFileName(ToNativePath(s.files[f])));
}

void TScheduleEditForm::PaintGrid() {
    for (int r = 0; r < kScheduleSlots; ++r) PaintRow(r);
}

// The order matters: the repaint applies the slot invariants first, then the header fields are
// copied, then everything is saved.
void TScheduleEditForm::SlotEdited(int row) {
    PaintRow(row);
    StoreFields();
    SaveScheduleFile();
}

void TScheduleEditForm::RunGridCheck() {
    // Runs the same check as SendBtnClick, finding files by their native paths, and repaints every
    // row after it.
    CheckSchedule(edit_, Today(), [](const std::string& f) { return FileExists(ToNativePath(f)); });
    PaintGrid();
}

void TScheduleEditForm::CellClicked(int row, int column) {
    // Day marks change only on Weekly slots. The XOR flips one bit, so clicking column 9 flips bit
    // 3, Wednesday. Any click then runs the grid check.
    if (column >= 6 && column <= 12 && Slot(row).type == kSlotWeekly) {
        Slot(row).weekdays ^= static_cast<uint8_t>(1 << (column - 6));
        SlotEdited(row);
    }
    RunGridCheck();
}

void TScheduleEditForm::OpenSchedule(int n) {
    // Out-of-range record numbers are clamped to the first or last record.
    open_ = std::min(std::max(n, 0), kScheduleCount - 1);
    // Every header takes the composer's current link settings.
    int32_t firstId = -1;
    try {
        // If the ID list does not parse, firstId stays -1 and no header's ID is changed.
        firstId = TSignIdList().Parse(ProgramData().SignIdList);
    } catch (const Exception&) {
    }
    const int32_t rate = link_.GetBaudRate();
    const bool listedRate = rate == 2400 || rate == 9600 || rate == 19200;
    // For example, a link rate of 4800 sets unlistedBaud_ to 4800: the headers keep their own
    // rate, and FillFields adds 4800 as a fourth choice.
    unlistedBaud_ = rate > 0 && !listedRate ? rate : 0;
    // A schedule of an older sign holds two digits of ID: a longer one is
    // not cut down to another sign's.
    const bool idFits = firstId <= kMaxScheduleSignId;
    for (TScheduleRecord& r : file_.Records()) {
        TLegacySchedule& s = r.schedule;
        // The location field holds the telephone number whatever the link
        // kind, so that storing the fields gives the composer its own number back.
        s.telephone = link_.telephone;
        s.ipAddress = link_.GetInternetIP();
        s.tcpPort = link_.GetInternetPort();
        if (listedRate) s.baudRate = static_cast<uint16_t>(rate);
        // The COM port is at least 1.
        s.comPort = static_cast<uint16_t>(std::max(1, link_.GetComPort()));
        if (firstId >= 0 && idFits) s.signId = NormalizeScheduleSignId(IntToStr(firstId));
    }
    if (!idFits)
        ReportMessage(tr("The sign ID %1 does not fit a schedule of an older sign, which takes 1 to %2: the "
                         "schedule keeps its own ID.")
                          .arg(firstId)
                          .arg(kMaxScheduleSignId)
                          .toStdString(),
                      "Warning", TReportIcon::Warning);
    (link_.useInternet ? RadioInternet : link_.useModem ? RadioModem : RadioDirect)->setChecked(true);
    ShowLinkFields();
    // The ports of the connection dialog, searched for when it has none.
    if (link_.comPorts.empty() && detectComPorts) detectComPorts();
    PortList->clear();
    for (uint16_t p : link_.comPorts) PortList->addItem(QString("COM%1").arg(p));
    // The list always holds at least the link's own port.
    if (PortList->count() == 0) PortList->addItem(QString("COM%1").arg(std::max(1, link_.GetComPort())));
    // The open record is copied after the stamping, so the fields show the link settings just
    // applied.
    edit_ = file_.Records()[open_];
    FillFields();
    PaintGrid();
    PlaceDialog(*this);
    ShowDialogModal(*this);
    // Whatever ends the modal run, the header fields and the file are saved.
    StoreFields();
    SaveScheduleFile();
}

void TScheduleEditForm::ClearAllSchedules() {
    file_.Clear();
    // The open record's defaults replace edit_, so a later SaveScheduleFile cannot bring back the
    // old slots.
    edit_ = file_.Records()[open_];
    // The operator asked for the defaults: they replace whatever the file
    // held, also a file that did not read.
    fileRead_ = true;
    SaveScheduleFile();
}

void TScheduleEditForm::BrowseButtonClick() {
    const int row = ScheduleGrid->currentRow();
    const int column = ScheduleGrid->currentColumn();
    // Acts only on a current cell in a message column.
    if (row < 0 || column < kFirstMessageColumn) return;
    // The dialog starts at the cell's file; for an empty cell, in the
    // program folder.
    std::string current = ToNativePath(Slot(row).files[column - kFirstMessageColumn]);
    if (current.empty()) current = ProgramData().ProgramFolder;
    const std::string path =
        OpenFileChooser()(this, tr("Message file"), "SignComposer files (*.N99)", QString::fromStdString(current));
    if (path.empty()) return;
    if (!FileExists(ToNativePath(path))) {
        ReportMessage(tr("File does not exist: %1").arg(QString::fromStdString(path)).toStdString(), "Warning",
                      TReportIcon::Warning);
        return;
    }
    TLegacyScheduleSlot& s = Slot(row);
    s.files[column - kFirstMessageColumn] = path;
    // A slot that gets its first file with both dates blank runs from today to today, for example
    // "0315" and year "2025" for both ends.
    if (s.startDate == "    " && s.endDate == "    ") {
        const QDate d = QDate::currentDate();
        s.startDate = s.endDate = Format("%02d%02d", d.month(), d.day());
        s.startYear = s.endYear = Format("%04d", d.year());
    }
    if (s.startTime == "    " && s.endTime == "    ") {
        s.startTime = "0000";
        s.endTime = "2359";
    }
    // An empty slot becomes Daily, so the file it just got is scheduled.
    if (s.type == kSlotEmpty) s.type = kSlotDaily;
    SlotEdited(row);
}

void TScheduleEditForm::SpeedButton4Click() {
    const int row = ScheduleGrid->currentRow();
    const int column = ScheduleGrid->currentColumn();
    if (row < 0 || column < kFirstMessageColumn) return;
    std::string name = ToNativePath(Slot(row).files[column - kFirstMessageColumn]);
    if (name.empty()) return;
    // The preview file is the message's ".S99" beside it; the path keeps its
    // case (the file is found without regard to case) and the preview
    // program gets the name the file really has.
    const size_t at = UpperCase(name).find(".N99");
    // For example, "Sale.n99" becomes "Sale.s99" and "SALE.N99" becomes "SALE.S99". Only the
    // letter after the dot changes, and it keeps its case.
    if (at != std::string::npos) name[at + 1] = name[at + 1] == 'n' ? 's' : 'S';
    const std::string found = FindFileNoCase(name);
    if (found.empty() || !FileExists(found)) {
        ReportMessage(tr("Error: Default File %1 does not exist").arg(QString::fromStdString(name)).toStdString(),
                      "Warning", TReportIcon::Warning);
        return;
    }
    // From here on the name is the file's real name as FindFileNoCase returned it.
    name = found;
    const std::string program = FindSiblingProgram("signviewer", ProgramData().ProgramFolder);
    if (program.empty())
        ReportMessage(SiblingProgramMissingText("signviewer"), "ERROR", TReportIcon::Error);
    else if (!RunCommandLine(program, {ToNativePath(name)}))
        ReportMessage(program + " cannot be started.", "ERROR", TReportIcon::Error);
}

void TScheduleEditForm::SpeedButton1Click() {
    const int row = ScheduleGrid->currentRow();
    const int column = ScheduleGrid->currentColumn();
    if (row < 0) return;
    TLegacyScheduleSlot& s = Slot(row);
    // The file is cleared only in a message column, but a slot left with no message can be cleared
    // from any column after the question.
    if (column >= kFirstMessageColumn) s.files[column - kFirstMessageColumn].clear();
    if (!SlotHasMessage(s) && YesNoQuestion()("Clear this Date & Time?", "Query")) {
        s = TLegacyScheduleSlot();
        // The cleared slot has an entry count of 0.
        s.entryCount = 0;
    }
    StoreFields();
    SaveScheduleFile();
    RunGridCheck();
}

void TScheduleEditForm::ClearAllButtonClick() {
    if (!YesNoQuestion()("Do you want to clear all 19 time slots of Schedule name " + NameEdit->text().toStdString(),
                         "Confirm"))
        return;
    // Only the open schedule's slots are cleared; the other records in the file are untouched.
    for (TLegacyScheduleSlot& s : edit_.schedule.slots) s = TLegacyScheduleSlot();
    StoreFields();
    SaveScheduleFile();
    RunGridCheck();
}

void TScheduleEditForm::Navigate(int delta) {
    StoreFields();
    SaveScheduleFile();
    // At either end the record is saved and loaded again without moving.
    open_ = std::min(std::max(open_ + delta, 0), kScheduleCount - 1);
    edit_ = file_.Records()[open_];
    FillFields();
    PaintGrid();
}
void TScheduleEditForm::LeftBtnClick() { Navigate(-1); }
void TScheduleEditForm::RightBtnClick() { Navigate(1); }

void TScheduleEditForm::SendBtnClick() {
    StoreFields();
    const TScheduleProblems problems =
        CheckSchedule(edit_, Today(), [](const std::string& f) { return FileExists(ToNativePath(f)); });
    PaintGrid();
    // Sends only when the check finds no problems and at least one referenced file exists.
    if (!problems.Empty() || problems.existingFiles == 0) {
        ReportMessage(ScheduleSendWarning(problems), "Warning", TReportIcon::Warning);
        return;
    }
    // The file is saved only after the check passes; StoreFields has already updated the link.
    SaveScheduleFile();
    const int kind = RadioInternet->isChecked() ? kScheduleLinkInternet
                     : RadioModem->isChecked()  ? kScheduleLinkModem
                                                : kScheduleLinkDirect;
    TLegacySchedule schedule = edit_.schedule;
    // The log window shows the lines of this run.
    ClearLogList();
    int result = 0;
    // result is captured by reference, so it holds the send's code after RunOnLegacyLink returns.
    RunOnLegacyLink(*this, [&] { result = SendSchedulesToSign(link_, schedule, true, kind); });
    if (result == kScheduleSendCancelled)
        ReportMessage(tr("Cancelled by user...").toStdString(), "INFORMATION", TReportIcon::Information);
    else if (result != 0)
        ReportMessage(tr("Schedule send failed (%1)").arg(result).toStdString(), "ERROR", TReportIcon::Error);
    ShowLogList();
}

int TScheduleEditForm::ScheduleFromCommandLine(const QStringList& arguments) {
    for (const QString& a : arguments) {
        if (a == "--schedules") return 0;
        if (a.startsWith("--schedules=")) {
            bool ok = false;
            const int n = a.mid(12).toInt(&ok);
            // "--schedules=" is 12 characters long. "--schedules=3" gives 2, "=0" is clamped to 1
            // and gives 0, and text that does not convert gives 0. With no such argument the
            // result is -1.
            return ok ? std::min(std::max(n, 1), kScheduleCount) - 1 : 0;
        }
    }
    return -1;
}

void TScheduleEditForm::HelpBtnClick() {
    const QString path = QFileInfo(ResourceFolder() + "help/signcomposer.html").absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        ReportMessage(tr("Help file signcomposer.html not found\n%1").arg(path).toStdString(), "Nuvix Message Composer",
                      TReportIcon::Error);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The fragment opens the help at its scheduling section.
    url.setFragment("scheduling-messages");
    const auto notShown = [path] {
        ReportMessage(tr("The desktop's browser could not show %1").arg(path).toStdString(), "Nuvix Message Composer",
                      TReportIcon::Error);
    };
    // OpenUrl also receives notShown; the message is shown here as well when OpenUrl returns
    // false.
    if (!OpenUrl(url, notShown)) notShown();
}
