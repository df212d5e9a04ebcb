/*
 * Builds and runs the dialog that picks a time, a date and a time zone for the sign's clock. The
 * constructor lays out a clock page and a zone-list page. The clock page has local, UTC and sign
 * time labels beside a calendar. Three tick boxes below start checked. Execute reloads the zones
 * and keeps the row picked in an earlier run; otherwise it finds the system's zone, or falls back
 * to the first. It then ticks the clock every half second while the window runs modally.
 * SelectZone is the one path that sets the chosen zone, reached from the list's row signal and
 * from Execute.
 */
#include "schedlink/forms/set_time_date_form.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdio>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
// Keeps only the time of day, zero-padded as HH:MM:SS: 9:05:07 gives "09:05:07", and any date part
// is dropped.
QString ClockText(TDateTime t) {
    TimeParts p = DecodeTime(t);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", p.hour, p.minute, p.second);
    return buffer;
}
}  // namespace

TSetTimeDate::TSetTimeDate(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Sign Time and Date");
    Pages = new QTabWidget(this);
    auto* clock = new QWidget;
    auto* grid = new QGridLayout(clock);
    txtLocalTime = new QLabel(clock);
    txtGMTtime = new QLabel(clock);
    txtSignTime = new QLabel(clock);
    // A zone's name ("Africa/Abidjan") has no place to break: the label
    // keeps its whole width beside a calendar that the system's language
    // may widen.
    LabelZoneName = new QLabel(clock);
    QFont mono = txtLocalTime->font();
    mono.setBold(true);
    for (QLabel* l : {txtLocalTime, txtGMTtime, txtSignTime}) l->setFont(mono);
    grid->addWidget(new QLabel("Local Time:", clock), 0, 0);
    grid->addWidget(txtLocalTime, 0, 1);
    grid->addWidget(new QLabel("UTC Time:", clock), 1, 0);
    grid->addWidget(txtGMTtime, 1, 1);
    grid->addWidget(new QLabel("Sign Time:", clock), 2, 0);
    grid->addWidget(txtSignTime, 2, 1);
    grid->addWidget(new QLabel("Sign Time Zone:", clock), 3, 0);
    grid->addWidget(LabelZoneName, 3, 1);
    Calendar = new QCalendarWidget(clock);
    Calendar->setFirstDayOfWeek(Qt::Monday);
    grid->addWidget(Calendar, 0, 2, 5, 1);
    grid->setColumnStretch(1, 1);
    Pages->addTab(clock, "Date && Time");
    lstTimeZone = new QListWidget;
    Pages->addTab(lstTimeZone, "Time Zone");
    chkSetTime = new QCheckBox("Set Time", this);
    chkSetDate = new QCheckBox("Set Date", this);
    chkSetTimeZone = new QCheckBox("Set Time Zone", this);
    for (QCheckBox* c : {chkSetTime, chkSetDate, chkSetTimeZone}) c->setChecked(true);
    SendBtn = new QPushButton("Send", this);
    CancelBtn = new QPushButton("Cancel", this);
    SendBtn->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkSetTime);
    bottom->addWidget(chkSetDate);
    bottom->addWidget(chkSetTimeZone);
    bottom->addStretch();
    bottom->addWidget(SendBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(bottom);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // Each tick refreshes all three clock labels, so a change of second shows within half a
    // second.
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // A zone picked in the list is the one the clock page names and shows.
    winkit::Connect(lstTimeZone, &QListWidget::currentRowChanged, this, [this](int row) { SelectZone(row); });
    // done(1) and done(2) become the value ExecModal returns to Execute: 1 for Send, 2 for Cancel.
    winkit::Connect(SendBtn, &QPushButton::clicked, this, [this] { done(1); });
    winkit::Connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    FollowLanguage(this);
}

void TSetTimeDate::FillZoneList() {
    // Signals are blocked while the list is rebuilt, so clearing and refilling it never reaches
    // SelectZone with rows of a half-built list; choosing the row afterwards is left to Execute.
    lstTimeZone->blockSignals(true);
    lstTimeZone->clear();
    zones_ = SystemZoneList(DecodeDate(Now()).year);
    for (const TZoneEntry& z : zones_) lstTimeZone->addItem(QString::fromStdString(z.Name));
    lstTimeZone->blockSignals(false);
}

void TSetTimeDate::SelectZone(int index) {
    // A row of -1 (an empty list or no current row) or past the end leaves the previous choice and
    // label as they were.
    if (index < 0 || index >= static_cast<int>(zones_.size())) return;
    // Setting the row that is already current emits no currentRowChanged, so a call that came from
    // that signal does not loop.
    lstTimeZone->setCurrentRow(index);
    chosen_ = zones_[index].Info;
    zoneChosen_ = true;
    LabelZoneName->setText(QString::fromStdString(zones_[index].Name));
}

TDateTime TSetTimeDate::CalendarDate() const {
    QDate d = Calendar->selectedDate();
    return EncodeDate(d.year(), d.month(), d.day());
}

void TSetTimeDate::Timer1Timer() {
    TDateTime local = Now();
    txtLocalTime->setText(ClockText(local));
    // utc_ keeps this tick's UTC time for UtcTime(); the sign time is that instant shifted into
    // the chosen zone, and stays blank until a zone is chosen.
    utc_ = UtcNow();
    txtGMTtime->setText(ClockText(utc_));
    if (zoneChosen_) txtSignTime->setText(ClockText(ZoneLocalTime(chosen_, utc_)));
}

int TSetTimeDate::Execute() {
    // result_ stays 0 while the window runs, so ResultFlag reads 0 until it has ended.
    result_ = 0;
    CentreOnScreen(*this);
    // The row from an earlier run is read before FillZoneList clears the list.
    int previous = lstTimeZone->currentRow();
    FillZoneList();
    // Only on the first run (no row yet) are the system's own zone looked up and the calendar set
    // to today; later runs keep the operator's zone and date.
    if (previous < 0) {
        previous = FindZone(zones_, CurrentTimeZoneInformation());
        Calendar->setSelectedDate(QDate::currentDate());
    }
    // A system zone missing from the list falls back to the first zone; an empty list leaves -1,
    // which SelectZone ignores.
    if (previous < 0 && !zones_.empty()) previous = 0;
    SelectZone(previous);
    // One tick before the timer starts, so the labels are filled when the window first shows
    // rather than half a second later.
    Timer1Timer();
    Timer1->start();
    result_ = winkit::ExecModal(*this);
    Timer1->stop();
    return result_;
}
