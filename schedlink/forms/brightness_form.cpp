/*
 * Edits a BrightnessSettings (sign level, default level and four schedule periods of time slots)
 * and the sign's ten-row dimmer table. The top list picks the sign level; choosing "Schedule"
 * shows the period controls, where grid cells are edited by floating editors (TimeEdit,
 * cbCellBrightness, DimEdit) placed over the pressed cell. The Auto Brightness page's Get and Set
 * buttons exchange the dimmer table with the sign through Transfer. filling_ keeps the change
 * handlers from writing into the settings while the form fills its own controls, and ready_ keeps
 * page and language handlers quiet until the constructor has finished. Every showing runs
 * ReadyToShow to bring the lists, grids and visibility up to date.
 */
#include "schedlink/forms/brightness_form.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/brightness_rules.h"
#include "transfer/sign_requests.h"
#include "winkit/guarded_connect.h"

namespace {
// Text from the level helpers is converted with the local 8-bit encoding.
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

QDate ToQDate(TDateTime d) {
    DateParts p = DecodeDate(d);
    return QDate(p.year, p.month, p.day);
}
// Only the date is kept; any time of day is dropped.
TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

// The level lists show each level in the program's language and keep its
// English text beside it, by which the form reads and chooses levels.
void FillLevels(QComboBox* box, bool withSchedule, bool withAuto) {
    // Each item shows the translated text and carries the English text as its data.
    box->clear();
    for (const std::string& item : BrightnessLevelChoices(withSchedule, withAuto))
        box->addItem(SignDialogText(item.c_str()), Q(item));
}

void RetranslateLevels(QComboBox* box) {
    // Only the shown text changes; the data and the chosen index stay.
    for (int i = 0; i < box->count(); ++i)
        box->setItemText(i, SignDialogText(box->itemData(i).toString().toUtf8().constData()));
}

// The English text of the chosen level ("" when none is chosen).
QString ChosenLevel(const QComboBox* box) { return box->currentData().toString(); }

// Chooses the level with that English text; nothing changes without one.
void ChooseLevel(QComboBox* box, const QString& english) {
    // findData matches the English text stored as each item's data.
    const int index = box->findData(english);
    if (index >= 0) box->setCurrentIndex(index);
}

QString LevelText(int32_t level) { return SignDialogText(BrightnessLevelText(level).c_str()); }

// The dates' month names follow the program's language.
QString MonthDay(const QDate& d) {
    // The locale name itself comes through the translation table, "en_US" by default.
    const QLocale locale(SignDialogText("en_US", "the language of the dates"));
    return locale.monthName(d.month(), QLocale::ShortFormat) + " " + QString::number(d.day());
}

// Columns at least their English widths and as wide as their captions.
void FitColumns(QTableWidget* grid, const std::vector<int>& widths) {
    // Each column gets the larger of its given width and its caption's width plus 16 pixels.
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        int width = widths[static_cast<size_t>(c)];
        if (QTableWidgetItem* caption = grid->item(0, c))
            width = std::max(width, grid->fontMetrics().horizontalAdvance(caption->text()) + 16);
        grid->setColumnWidth(c, width);
        total += width;
    }
    // The minimum width holds every column and both frames, so no column is cut off (EditGrid1 has
    // no horizontal scroll bar).
    grid->setMinimumWidth(total + 2 * grid->frameWidth());
}

QTableWidgetItem* Centred(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Cells are never edited in place; all editing goes through the floating editors.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
}  // namespace

TBrightnessForm::TBrightnessForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Brightness");
    SignGroup = new QGroupBox("Sign Brightness", this);
    cbBrightness = new QComboBox(SignGroup);
    chkSensorInstalled = new QCheckBox("Light Sensor Installed", SignGroup);
    chkSoftBrightness = new QCheckBox("Software Brightness", SignGroup);
    chkSensorInstalled->setChecked(true);
    auto* group = new QHBoxLayout(SignGroup);
    group->addWidget(new QLabel("Level :", SignGroup));
    group->addWidget(cbBrightness);
    group->addSpacing(12);
    group->addWidget(chkSensorInstalled);
    group->addWidget(chkSoftBrightness);
    group->addStretch();

    bsSkinPageControl1 = new QTabWidget(this);
    auto* schedulePage = new QWidget;
    tabBrightnessSchedule = new QTabBar(schedulePage);
    // Tab index i stands for period i + 1.
    for (int p = 1; p <= 4; ++p) tabBrightnessSchedule->addTab(QString("Period %1").arg(p));
    StartDateEdit = new QDateEdit(schedulePage);
    EndDateEdit = new QDateEdit(schedulePage);
    for (QDateEdit* e : {StartDateEdit, EndDateEdit}) e->setDisplayFormat("MM/dd/yyyy");
    SDateEdit = new QLineEdit(schedulePage);
    EDateEdit = new QLineEdit(schedulePage);
    for (QLineEdit* e : {SDateEdit, EDateEdit}) {
        e->setReadOnly(true);
        e->setMaximumWidth(70);
    }
    cbBrightnessDefault = new QComboBox(schedulePage);
    // Row 0 holds the captions, rows 1 to 5 the period's slots.
    EditGrid1 = new QTableWidget(6, 4, schedulePage);
    EditGrid1->horizontalHeader()->hide();
    EditGrid1->verticalHeader()->hide();
    EditGrid1->verticalHeader()->setDefaultSectionSize(20);
    EditGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Six 20-pixel rows plus 4 pixels for the frame.
    EditGrid1->setFixedHeight(6 * 20 + 4);
    EditGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editors are children of the viewport, so the rectangles from visualItemRect place them
    // exactly over a cell.
    TimeEdit = new QTimeEdit(EditGrid1->viewport());
    TimeEdit->setDisplayFormat("hh:mm:ss AP");
    TimeEdit->setTime(QTime::currentTime());
    cbCellBrightness = new QComboBox(EditGrid1->viewport());
    TimeEdit->hide();
    cbCellBrightness->hide();
    auto* schedule = new QGridLayout(schedulePage);
    schedule->addWidget(tabBrightnessSchedule, 0, 0, 1, 4);
    // These labels are collected so that ApplySignLevel can show them only for the "Schedule"
    // level.
    auto label = [&](const char* text) {
        auto* l = new QLabel(text, schedulePage);
        periodLabels_ << l;
        return l;
    };
    schedule->addWidget(label("Starts on :"), 1, 0);
    schedule->addWidget(StartDateEdit, 1, 1);
    schedule->addWidget(SDateEdit, 1, 2);
    schedule->addWidget(label("Ends on :"), 2, 0);
    schedule->addWidget(EndDateEdit, 2, 1);
    schedule->addWidget(EDateEdit, 2, 2);
    schedule->addWidget(EditGrid1, 3, 0, 1, 4);
    schedule->addWidget(label("Default Level :"), 4, 0);
    schedule->addWidget(cbBrightnessDefault, 4, 1);
    schedule->setColumnStretch(3, 1);
    schedule->setRowStretch(5, 1);
    bsSkinPageControl1->addTab(schedulePage, "Brightness Schedule");

    auto* autoPage = new QWidget;
    // Row 0 holds the captions, rows 1 to 10 the dimmer entries.
    bsSkinDimmerGrid1 = new QTableWidget(11, 3, autoPage);
    bsSkinDimmerGrid1->horizontalHeader()->hide();
    bsSkinDimmerGrid1->verticalHeader()->hide();
    bsSkinDimmerGrid1->verticalHeader()->setDefaultSectionSize(20);
    bsSkinDimmerGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    DimEdit = new QLineEdit(bsSkinDimmerGrid1->viewport());
    DimEdit->hide();
    DefaultBtn = new QPushButton("Default", autoPage);
    GetBtn = new QPushButton("Get", autoPage);
    SetBtn = new QPushButton("Set", autoPage);
    auto* autoLayout = new QHBoxLayout(autoPage);
    autoLayout->addWidget(bsSkinDimmerGrid1, 1);
    auto* autoButtons = new QVBoxLayout;
    autoButtons->addWidget(DefaultBtn);
    autoButtons->addWidget(GetBtn);
    autoButtons->addWidget(SetBtn);
    autoButtons->addStretch();
    autoLayout->addLayout(autoButtons);
    bsSkinPageControl1->addTab(autoPage, "Auto Brightness");

    btOK = new QPushButton("OK", this);
    btCancel = new QPushButton("Cancel", this);
    btSendBrighness = new QPushButton("Send Now", this);
    btSendBrighness->hide();
    btOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SignGroup);
    layout->addWidget(bsSkinPageControl1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] {
        // While the transfer is local, the sign's answers are polled from the "SignResponce"
        // mailbox every 500 ms.
        if (Transfer && Transfer->Local) Transfer->PollMailbox("SignResponce");
    });
    Timer1->start();

    // Only a user's click rebuilds the lists; a check set by code is picked up by ReadyToShow.
    winkit::Connect(chkSensorInstalled, &QCheckBox::clicked, this, [this] { RebuildLevelLists(); });
    winkit::Connect(cbBrightness, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) ApplySignLevel();
    });
    winkit::Connect(cbBrightnessDefault, &QComboBox::currentIndexChanged, this, [this] {
        // The index is -1 while the list is empty; the level is then left as it was.
        if (!filling_ && cbBrightnessDefault->currentIndex() >= 0)
            settings_->DefaultLevel = BrightnessLevelFromText(ChosenLevel(cbBrightnessDefault).toStdString());
    });
    winkit::Connect(tabBrightnessSchedule, &QTabBar::currentChanged, this, [this](int i) { ShowPeriod(i + 1); });
    winkit::Connect(bsSkinPageControl1, &QTabWidget::currentChanged, this, [this](int page) { ApplyPage(page); });
    winkit::Connect(StartDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (filling_) return;
        // The date goes into every slot of the period; the form shows the period's dates from its
        // first slot.
        for (int i = 0; i < Period().Count(); ++i) Period().Items(i).StartDate = FromQDate(d);
        SDateEdit->setText(MonthDay(d));
    });
    winkit::Connect(EndDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (filling_) return;
        for (int i = 0; i < Period().Count(); ++i) Period().Items(i).EndDate = FromQDate(d);
        EDateEdit->setText(MonthDay(d));
    });
    winkit::Connect(EditGrid1, &QTableWidget::cellPressed, this, [this](int row, int column) {
        slotRow_ = row;
        slotColumn_ = column;
        // The pressed cell is remembered in any case, but an editor opens only on a used slot.
        if (row > 0 && row <= Period().Count() && Period().Items(row - 1).GetUsed()) EditSlotCell(row, column);
    });
    winkit::Connect(EditGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (row <= 0) return;
        // Column 0 has no editor: a double click there switches the slot on or off.
        if (column == 0)
            ToggleSlotUse(row);
        else
            EditSlotCell(row, column);
    });
    winkit::Connect(TimeEdit, &QTimeEdit::editingFinished, this, [this] {
        // Ignored when no existing slot was pressed.
        if (slotRow_ <= 0 || slotRow_ > Period().Count()) return;
        QTime t = TimeEdit->time();
        TDateTime value = EncodeTime(t.hour(), t.minute(), t.second());
        if (slotColumn_ == 1) Period().Items(slotRow_ - 1).SetStartTime(value);
        if (slotColumn_ == 2) Period().Items(slotRow_ - 1).SetEndTime(value);
        FillSlotGrid();
    });
    winkit::Connect(cbCellBrightness, &QComboBox::activated, this, [this] {
        if (slotRow_ > 0 && slotRow_ <= Period().Count())
            Period().Items(slotRow_ - 1).Level = BrightnessLevelFromText(ChosenLevel(cbCellBrightness).toStdString());
        cbCellBrightness->hide();
        FillSlotGrid();
    });
    winkit::Connect(bsSkinDimmerGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) { EditDimmerCell(row, column); });
    winkit::Connect(DimEdit, &QLineEdit::textEdited, this, [this](const QString& text) { SetDimmerText(text); });
    winkit::Connect(DefaultBtn, &QPushButton::clicked, this, [this] {
        // Default also replaces the transfer's table, so a later Set sends the defaults.
        table_ = DefaultDimmerTable();
        if (Transfer) Transfer->BrightnessTable = table_;
        ShowDimmerTable();
    });
    // The exchanges read the sign's answers through a parser attached for
    // the request (the shared engine has none of its own).
    winkit::Connect(GetBtn, &QPushButton::clicked, this, [this] {
        if (!Transfer) return;
        Transfer->Connect();
        if (!Transfer->Connected()) return;
        // Cleared first, so that only the answer to this request can mark the table valid.
        Transfer->BrightnessTableValid = false;
        {
            TSignRequests requests(*Transfer);
            Transfer->RequestSignStatus();
        }
        Transfer->Disconnect();
        // Only a table the answer carried replaces the shown one.
        if (Transfer->BrightnessTableValid) table_ = Transfer->BrightnessTable;
        ShowDimmerTable();
    });
    winkit::Connect(SetBtn, &QPushButton::clicked, this, [this] {
        if (!Transfer) return;
        // The edited table is handed over before connecting, so the transfer holds it even when
        // the connection fails.
        Transfer->BrightnessTable = table_;
        Transfer->Connect();
        if (!Transfer->Connected()) return;
        {
            TSignRequests requests(*Transfer);
            Transfer->SendBrightnessTable();
        }
        Transfer->Disconnect();
    });
    winkit::Connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Filling under filling_ keeps the handlers from writing the lists' first items into the
    // settings.
    filling_ = true;
    FillLevels(cbBrightness, true, true);
    FillLevels(cbCellBrightness, false, true);
    FillLevels(cbBrightnessDefault, false, true);
    ChooseLevel(cbBrightness, "100%");
    filling_ = false;
    table_ = DefaultDimmerTable();
    ShowPeriod(1);
    ShowDimmerTable();
    // Set last: ApplyPage and the language handler do nothing while the controls are still being
    // made.
    ready_ = true;
    FollowLanguage(this);
}

void TBrightnessForm::SetSettings(BrightnessSettings* settings) {
    // A null pointer makes the form work on its own settings object.
    settings_ = settings ? settings : &own_;
    ShowPeriod(period_);
}

// period_ 1 to 4 selects Periods[0] to Periods[3]; ShowPeriod only accepts that range.
BrightScheduleList& TBrightnessForm::Period() { return settings_->Periods[period_ - 1]; }

void TBrightnessForm::SetScheduleControlsVisible(bool visible) {
    for (QWidget* w : {static_cast<QWidget*>(StartDateEdit), static_cast<QWidget*>(EndDateEdit),
                       static_cast<QWidget*>(SDateEdit), static_cast<QWidget*>(EDateEdit),
                       static_cast<QWidget*>(EditGrid1), static_cast<QWidget*>(cbBrightnessDefault)})
        w->setVisible(visible);
}

void TBrightnessForm::ApplyPage(int page) {
    if (!ready_) return;
    // Page 1 is Auto Brightness: schedule controls and cell editors are hidden there. Back on page
    // 0, ApplySignLevel decides again whether the schedule controls show.
    if (page == 1) {
        SetScheduleControlsVisible(false);
        HideCellEditors();
    } else {
        SetScheduleControlsVisible(true);
        ApplySignLevel();
    }
}

void TBrightnessForm::HideCellEditors() {
    TimeEdit->hide();
    cbCellBrightness->hide();
}

void TBrightnessForm::FillSlotGrid() {
    const char* captions[4] = {"Use", "Start time", "End time", "Level"};
    for (int c = 0; c < 4; ++c) {
        // The caption items are made again on every fill, then styled by SetCaptionCell.
        EditGrid1->setItem(0, c, Centred(QString()));
        SetCaptionCell(EditGrid1->item(0, c), captions[c]);
    }
    for (int r = 1; r < 6; ++r) {
        // Rows beyond the period's slots, and unused slots, are left blank apart from the "Use"
        // mark.
        bool exists = r <= Period().Count();
        const BrightScheduleData* slot = exists ? &Period().Items(r - 1) : nullptr;
        bool used = slot && slot->GetUsed();
        EditGrid1->setItem(r, 0, Centred(used ? "x" : " "));
        EditGrid1->setItem(r, 1, Centred(used ? Q(SlotTimeText(slot->StartHour, slot->StartMinute, slot->StartSecond)) : ""));
        EditGrid1->setItem(r, 2, Centred(used ? Q(SlotTimeText(slot->EndHour, slot->EndMinute, slot->EndSecond)) : ""));
        EditGrid1->setItem(r, 3, Centred(used ? LevelText(slot->Level) : ""));
    }
    // Base widths of 46, 97, 98 and 90 pixels, widened for longer translated captions.
    FitColumns(EditGrid1, {30 + 16, 81 + 16, 82 + 16, 74 + 16});
}

void TBrightnessForm::ShowPeriod(int period) {
    if (period < 1 || period > 4) return;
    period_ = period;
    filling_ = true;
    // The tab is only set when it differs, because setting it fires currentChanged, which calls
    // ShowPeriod again.
    if (tabBrightnessSchedule->currentIndex() != period - 1) tabBrightnessSchedule->setCurrentIndex(period - 1);
    FillSlotGrid();
    // The dates come from the first slot; a period without slots leaves the date editors as they
    // were.
    if (Period().Count() > 0) {
        QDate start = ToQDate(Period().Items(0).StartDate), end = ToQDate(Period().Items(0).EndDate);
        StartDateEdit->setDate(start);
        EndDateEdit->setDate(end);
        SDateEdit->setText(MonthDay(start));
        EDateEdit->setText(MonthDay(end));
    }
    ChooseLevel(cbBrightness, Q(BrightnessLevelText(settings_->SignLevel)));
    ChooseLevel(cbBrightnessDefault, Q(BrightnessLevelText(settings_->DefaultLevel)));
    filling_ = false;
    // An editor that was open is placed again over the same cell of the refilled grid.
    if (slotRow_ > 0 && (TimeEdit->isVisible() || cbCellBrightness->isVisible())) EditSlotCell(slotRow_, slotColumn_);
}

void TBrightnessForm::ApplySignLevel() {
    // In ScheduleMode the sign level group is hidden and the schedule controls always show.
    if (ScheduleMode) {
        SignGroup->hide();
        SetScheduleControlsVisible(true);
        btSendBrighness->hide();
        return;
    }
    SignGroup->show();
    HideCellEditors();
    const QString text = ChosenLevel(cbBrightness);
    // The English data is compared, so this works in every language.
    bool schedule = text == "Schedule";
    SetScheduleControlsVisible(schedule);
    for (QWidget* l : periodLabels_) l->setVisible(schedule);
    // The level is written only when the list has a chosen item.
    if (cbBrightness->currentIndex() >= 0) settings_->SignLevel = BrightnessLevelFromText(text.toStdString());
}

void TBrightnessForm::RebuildLevelLists() {
    const QString sign = ChosenLevel(cbBrightness);
    const int index = cbBrightness->currentIndex();
    const QString def = ChosenLevel(cbBrightnessDefault);
    const bool withAuto = chkSensorInstalled->isChecked();
    filling_ = true;
    FillLevels(cbBrightness, true, withAuto);
    FillLevels(cbCellBrightness, false, withAuto);
    FillLevels(cbBrightnessDefault, false, withAuto);
    // When "Auto" was chosen but the sensor is now unchecked, "Auto" is gone and "Schedule" is
    // chosen instead; otherwise the same position is kept, clamped to the new list's last item.
    if (sign == "Auto" && !withAuto)
        ChooseLevel(cbBrightness, "Schedule");
    else
        cbBrightness->setCurrentIndex(std::min(index, cbBrightness->count() - 1));
    // A default level that is no longer in the list leaves the list's own choice.
    ChooseLevel(cbBrightnessDefault, def);
    filling_ = false;
    // Runs after filling_ is cleared, so the rebuilt choice is written into the settings.
    ApplySignLevel();
}

void TBrightnessForm::EditSlotCell(int row, int column) {
    slotRow_ = row;
    slotColumn_ = column;
    HideCellEditors();
    if (row <= 0 || row > Period().Count()) return;
    BrightScheduleData& slot = Period().Items(row - 1);
    QRect cell = EditGrid1->visualItemRect(EditGrid1->item(row, column));
    if (column == 1 || column == 2) {
        int h = column == 1 ? slot.StartHour : slot.EndHour, m = column == 1 ? slot.StartMinute : slot.EndMinute,
            s = column == 1 ? slot.StartSecond : slot.EndSecond;
        // The modulo keeps stored values in QTime's range; an hour of 25 shows as 1.
        TimeEdit->setTime(QTime(h % 24, m % 60, s % 60));
        TimeEdit->setGeometry(cell);
        TimeEdit->show();
        TimeEdit->setFocus();
    } else if (column == 3) {
        ChooseLevel(cbCellBrightness, Q(BrightnessLevelText(slot.Level)));
        cbCellBrightness->setGeometry(cell);
        cbCellBrightness->show();
        cbCellBrightness->setFocus();
    }
}

void TBrightnessForm::ToggleSlotUse(int row) {
    if (row <= 0 || row > Period().Count()) return;
    BrightScheduleData& slot = Period().Items(row - 1);
    slot.SetUsed(!slot.GetUsed());
    FillSlotGrid();
}

void TBrightnessForm::ShowDimmerTable() {
    const char* captions[3] = {"#", "Dimer Reading", "Brightness"};
    for (int c = 0; c < 3; ++c) {
        bsSkinDimmerGrid1->setItem(0, c, Centred(QString()));
        SetCaptionCell(bsSkinDimmerGrid1->item(0, c), captions[c]);
    }
    for (int r = 1; r <= 10; ++r) {
        bsSkinDimmerGrid1->setItem(r, 0, Centred(QString::number(r)));
        bsSkinDimmerGrid1->setItem(r, 1, Centred(QString::number(DimmerReading(table_, r - 1))));
        bsSkinDimmerGrid1->setItem(r, 2, Centred(QString("%1%").arg(DimmerPercent(DimmerValue(table_, r - 1)))));
    }
    FitColumns(bsSkinDimmerGrid1, {36, 110, 90});
}

void TBrightnessForm::EditDimmerCell(int row, int column) {
    dimRow_ = row;
    dimColumn_ = column;
    // The caption row and the "#" column have no editor.
    if (row <= 0 || (column != 1 && column != 2)) {
        DimEdit->hide();
        return;
    }
    DimEdit->setText(column == 1 ? QString::number(DimmerReading(table_, row - 1))
                                 : QString::number(DimmerPercent(DimmerValue(table_, row - 1))));
    DimEdit->setGeometry(bsSkinDimmerGrid1->visualItemRect(bsSkinDimmerGrid1->item(row, column)));
    DimEdit->show();
    DimEdit->setFocus();
}

void TBrightnessForm::SetDimmerText(const QString& text) {
    if (dimRow_ <= 0 || dimRow_ > 10) return;
    int n = LeadingNumber(text.toStdString());
    // The number is cut to 16 bits for the reading column; the percent column is turned into a
    // stored value by DimmerValueFromPercent.
    if (dimColumn_ == 1) SetDimmerReading(table_, dimRow_ - 1, static_cast<uint16_t>(n));
    if (dimColumn_ == 2) SetDimmerValue(table_, dimRow_ - 1, DimmerValueFromPercent(n));
    // Each edit is passed to the transfer at once and the table redrawn.
    if (Transfer) Transfer->BrightnessTable = table_;
    ShowDimmerTable();
}

void TBrightnessForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && ready_) {
        // The lists, the grids' levels and captions and the dates in the
        // new language; the chosen levels stay.
        for (QComboBox* box : {cbBrightness, cbCellBrightness, cbBrightnessDefault}) RetranslateLevels(box);
        ShowPeriod(period_);
        ShowDimmerTable();
    }
    QDialog::changeEvent(event);
}

void TBrightnessForm::ReadyToShow() {
    if (Transfer && Transfer->BrightnessTableValid) table_ = Transfer->BrightnessTable;
    // The caller sets "Light Sensor Installed" without a click: the lists
    // follow the box at every showing.
    RebuildLevelLists();
    ShowDimmerTable();
    ShowPeriod(period_);
    ApplySignLevel();
    ApplyPage(bsSkinPageControl1->currentIndex());
}

void TBrightnessForm::showEvent(QShowEvent* event) {
    ReadyToShow();
    QDialog::showEvent(event);
}

bool TBrightnessForm::MayClose() {
    // A close with the time editor open only hides the editor.
    if (TimeEdit->isVisible()) {
        TimeEdit->hide();
        return false;
    }
    // No close while the cell level list's popup is open.
    return !cbCellBrightness->view()->isVisible();
}

void TBrightnessForm::closeEvent(QCloseEvent* event) {
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

void TBrightnessForm::done(int result) {
    // OK, Cancel and Esc go through done, so they obey the same rule as the close button.
    if (MayClose()) QDialog::done(result);
}
