/*
 * Builds a settings form out of hand-placed controls, fills it from the values it is given and
 * reads it back into a new DialogSettings. The constructor makes the controls first and fills them
 * second; a press on "Да" runs confirm(), which passes values() to the caller's callback and
 * closes the form only if that succeeds. There is no layout for the dialog as a whole, so build()
 * works out positions from text sizes as it goes, and fitGroups() repeats the last part of that
 * work when a check's answer needs more room. The sound test runs beside this: a checkable button
 * starts and stops a repeating timer, and done() releases the button.
 */
#include "shell/SettingsDialog.h"

#include "alarms/NotifySettingsBox.h"
#include "base/CheckRow.h"
#include "mqtt/MqttSettingsBox.h"
#include "session/MonitorSession.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

const QSize kClientArea(334, 366);

// Asked at each use: the translations are installed after the program's start.
QString skipHint()
{
    return QStringList{
        SettingsDialog::tr("Через сколько секунд выводить данные на график и статистику."),
        SettingsDialog::tr("Работает по принципу: сколько раз пропустить принятые данные"),
        SettingsDialog::tr("при построении графика."),
    }
        .join(QStringLiteral("\r\n"));
}

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// No layout manages these boxes, so adjustSize() has to give each the size its translated text
// needs.
QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& text, QPoint place)
{
    auto* box = named(new QCheckBox(text, parent), name);
    box->move(place);
    box->adjustSize();
    return box;
}

QLabel* addLabel(QWidget* parent, const QString& text, QPoint place)
{
    auto* label = new QLabel(text, parent);
    label->move(place);
    label->adjustSize();
    return label;
}

// The range is set here, before showValues() sets a value: a QSpinBox starts with the range 0 to
// 99 and would cut a larger stored value to 99.
QSpinBox* addSpin(QWidget* parent, const char* name, const SettingKey<int>& key, QRect place)
{
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(key.minimum, key.maximum);
    spin->setGeometry(place);
    return spin;
}

} // namespace

// The prompts are kept by reference, and the session's pointer is captured by the callbacks of the
// added groups, so both must outlive the dialog. The notification and broker settings are kept as
// given, for values() to return when their groups are not made.
SettingsDialog::SettingsDialog(const DialogSettings& current, Prompts& prompts, Play play,
                               Confirm confirm, MonitorSession* session, QWidget* parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_play(std::move(play))
    , m_confirm(std::move(confirm))
    , m_soundFileInForce(current.soundFile)
    , m_notifyInForce(current.notify)
    , m_mqttInForce(current.mqtt)
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(tr("Настойки"));
    m_soundTestTimer = new QTimer(this);
    m_soundTestTimer->setObjectName(QStringLiteral("Timer1"));
    connect(m_soundTestTimer, &QTimer::timeout, this, &SettingsDialog::onSoundTestTick);
    // The controls must exist before showValues() writes to them.
    build(session);
    showValues(current);
}

void SettingsDialog::build(MonitorSession* session)
{
    m_autorun = addCheckBox(this, "ChBoxAutorun", tr("Автозапуск программы"), {12, 12});
    m_startInTray =
        addCheckBox(this, "ChBoxStartInTrey", tr("Скрывать в трей при запуске"), {12, 32});
    m_minimizeToTray = addCheckBox(this, "ChBoxMinToTrey", tr("Сворачивать в трей"), {12, 52});
    m_openComStart =
        addCheckBox(this, "ChBoxOpenComStart", tr("Открывать порт при запуске"), {12, 72});
    m_signalOffData =
        addCheckBox(this, "ChBoxSignalOffData",
                    tr("Сигнализировать при отсутствии данных от инкубатора"), {12, 92});
    m_signalOffDataSound =
        addCheckBox(this, "SignalOffDataSound", tr("Подавать звуковой сигнал"), {32, 112});
    connect(m_signalOffData, &QCheckBox::toggled, this, &SettingsDialog::onSignalOffDataToggled);

    m_skipRx = addSpin(this, "UpDwSkipRx", PacketReceiver::kSkipCountKey, {12, 140, 48, 22});
    QLabel* skipLabel =
        addLabel(this, tr("Через сколько секунд выводить данные на график"), {64, 144});
    skipLabel->setObjectName(QStringLiteral("LbPropuskRx"));
    skipLabel->setToolTip(skipHint());
    m_timeSaveFile =
        addSpin(this, "UpDwTimeSaveFile", DailyStatistics::kSaveIntervalKey, {12, 168, 48, 22});
    QLabel* saveLabel = addLabel(this, tr("Через сколько минут сохранять статистику"), {64, 172});
    saveLabel->setObjectName(QStringLiteral("LbTimeSaveFile"));
    saveLabel->setToolTip(tr("0 - не сохранять"));

    auto* alarms = new QGroupBox(tr("Разрешить тревогу от"), this);
    alarms->setGeometry(12, 196, 309, 41);
    m_t1Enable = addCheckBox(alarms, "ChBoxT1_en", tr("Т1"), {8, 18});
    m_t2Enable = addCheckBox(alarms, "ChBoxT2_en", tr("Т2"), {72, 18});
    m_hmEnable = addCheckBox(alarms, "ChBoxHM_en", tr("Влажности"), {136, 18});

    auto* sound = m_sound = new QGroupBox(tr("Звук тревоги"), this);
    sound->setGeometry(12, 244, 309, 77);
    m_soundFile = named(new QLineEdit(sound), "EditFileAlarmSound");
    m_soundFile->setGeometry(8, 18, 228, 22);
    auto* choose = named(new QToolButton(sound), "SpBtnFileAlarmSound");
    choose->setText(QStringLiteral("..."));
    choose->setGeometry(240, 18, 26, 22);
    connect(choose, &QToolButton::clicked, this, &SettingsDialog::chooseSoundFile);
    m_playAlarm = named(new QToolButton(sound), "SpBtnPlayAlarm");
    m_playAlarm->setCheckable(true);
    m_playAlarm->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_playAlarm->setGeometry(270, 18, 30, 22);
    connect(m_playAlarm, &QToolButton::toggled, this, &SettingsDialog::onPlayToggled);
    // The repeat row follows its label, whatever width the font gives the label.
    const QLabel* repeat = addLabel(sound, tr("Повтор звука через"), {8, 50});
    // With a label 110 pixels wide, right() is 8 + 110 - 1 = 117, so the spin box starts at 123.
    m_timeSound = addSpin(sound, "UpDown1", AlarmSoundTimer::kTimeSoundKey,
                          {repeat->geometry().right() + 6, 46, 48, 22});
    addLabel(sound, tr("сек."), {m_timeSound->geometry().right() + 6, 50});

    // Where the controls so far end, with no pixel of theirs below.
    int bottom = sound->y() + sound->height();
    // Without a session neither added group is made and both pointers stay null; showValues(),
    // values() and fitGroups() test for that.
    if (session) {
        m_notify = new NotifySettingsBox(
            session->notifier(),
            [session](const NotifySettings& chosen) { session->sendTestMessage(chosen); }, this);
        m_notify->setGeometry(12, bottom + 8, 309, m_notify->sizeHint().height());
        bottom = m_notify->y() + m_notify->height();
    }

    // A font wider than the classic one must not cut the long labels: the column widens, its
    // group boxes with it.
    int columnWidth = kClientArea.width();
    // Only direct children are measured, since the controls inside a group have coordinates of
    // their own. The loop must run before the language and broker groups and "Да" are made, or
    // they would count as part of this column. Example: a label at x 64, 300 pixels wide, has its
    // right edge at 363, so the column becomes 375 wide, extra is 41 and the groups grow from 309
    // to 350.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        columnWidth = std::max(columnWidth, child->geometry().right() + 12);
    const int extra = columnWidth - kClientArea.width();
    alarms->resize(alarms->width() + extra, alarms->height());
    sound->resize(sound->width() + extra, sound->height());
    if (m_notify)
        m_notify->resize(m_notify->width() + extra, m_notify->height());

    // The language's and the broker's groups are a column of their own beside the classic
    // one, which keeps its places; stacked under it, the dialog would outgrow a small screen.
    const int languageBottom = 12 + buildLanguage(columnWidth);
    int width = columnWidth + 309 + 12;
    if (session) {
        m_mqtt = new MqttSettingsBox(
            session->publisher(),
            [session](const MqttSettings& chosen) { session->checkBroker(chosen); }, this);
        const QSize hint = m_mqtt->sizeHint();
        // The broker's group may be wider than 309 if its content asks for it; the dialog's width
        // is then taken from the group's real right end.
        m_mqtt->setGeometry(columnWidth, languageBottom + 8, std::max(309, hint.width()),
                            hint.height());
        bottom = std::max(bottom, m_mqtt->y() + m_mqtt->height());
        width = m_mqtt->x() + m_mqtt->width() + 12;
    }
    bottom = std::max(bottom, languageBottom);

    // Under "Да", the classic margin; without the added groups, the classic height. "Да"
    // stays in the middle.
    m_yes = named(new QPushButton(tr("Да"), this), "BtnYes");
    // Without a session, in a column of 334, the width is 334 + 309 + 12 = 655 and the button's x
    // is 289. If the sound group, ending at 321, is the lowest, the button's y is 329 and the
    // dialog's height 329 + 25 + 12 = 366, the height in kClientArea.
    m_yes->setGeometry((width - 75) / 2 - 1, bottom + 8, 75, 25);
    m_yes->setDefault(true);
    connect(m_yes, &QPushButton::clicked, this, &SettingsDialog::confirm);
    setFixedSize(width, m_yes->y() + m_yes->height() + 12);
    // The search goes through all levels, so it finds the rows inside the added groups; it must
    // come after those are made.
    for (const CheckRow* row : findChildren<CheckRow*>())
        connect(row, &CheckRow::answerShown, this, &SettingsDialog::fitGroups);
}

// An answer of a check may take more lines than its group was made for: the group grows to
// it, "Да" and the dialog's bottom with it.
void SettingsDialog::fitGroups()
{
    // Returns the group's new lower end. A group whose height depends on its width is asked for
    // the height at its present width, since wrapped text needs more lines in a narrow group.
    const auto fit = [](QWidget* group) {
        const int height = group->hasHeightForWidth() ? group->heightForWidth(group->width())
                                                      : group->sizeHint().height();
        // The group only grows: a shorter answer later leaves the height as it is, so "Да" does
        // not jump back up.
        group->resize(group->width(), std::max(group->height(), height));
        // At once, not at the next event: the answer is to be read as soon as it is shown.
        group->layout()->activate();
        return group->y() + group->height();
    };
    // Each added group is the last in its column, so growing covers no other group. The language
    // group needs no check here, because the broker's group starts below it.
    int bottom = m_sound->y() + m_sound->height();
    for (QWidget* group : {static_cast<QWidget*>(m_notify), static_cast<QWidget*>(m_mqtt)}) {
        if (group)
            bottom = std::max(bottom, fit(group));
    }
    m_yes->move(m_yes->x(), bottom + 8);
    // The size is fixed, so it has to be set anew for the dialog to grow; the width stays.
    setFixedSize(width(), m_yes->y() + m_yes->height() + 12);
}

int SettingsDialog::buildLanguage(int x)
{
    auto* group = named(new QGroupBox(tr("Язык интерфейса"), this), "GroupLanguage");
    m_language = named(new QComboBox(group), "ComboLanguage");
    // Each language named in itself, so that a user who cannot read the one shown finds his.
    for (const QString& code : InterfaceLanguage::available())
        m_language->addItem(InterfaceLanguage::nativeName(code), code);
    m_language->setGeometry(8, 18, 180, 22);
    auto* note = new QLabel(tr("Действует со следующего запуска программы."), group);
    // Wrapping must be on before the height is asked for, or the height would be that of unwrapped
    // text. The width of 293 is the group's 309 less 8 on either side.
    note->setWordWrap(true);
    note->setGeometry(8, 46, 293, note->heightForWidth(293));
    // A note 30 pixels high has its bottom at 75, which makes the group 83 high.
    group->setGeometry(x, 12, 309, note->geometry().bottom() + 8);
    return group->height();
}

void SettingsDialog::showValues(const DialogSettings& current)
{
    m_autorun->setChecked(current.autorun);
    m_openComStart->setChecked(current.openPortAtStart);
    m_signalOffData->setChecked(current.signalOffData);
    m_signalOffDataSound->setChecked(current.signalOffDataSound);
    m_minimizeToTray->setChecked(current.minimizeToTray);
    m_startInTray->setChecked(current.startInTray);
    // Called directly because toggled is not emitted when the box already has the value set: a new
    // box is unchecked, and setting it to false changes nothing. It must follow both setChecked()
    // calls, so that a stored sound tick is cleared when the signal itself is off.
    onSignalOffDataToggled(m_signalOffData->isChecked());
    m_t1Enable->setChecked(current.t1Enable);
    m_t2Enable->setChecked(current.t2Enable);
    m_hmEnable->setChecked(current.hmEnable);
    // A stored value outside a spin's range shows as the nearest end of the range.
    m_timeSound->setValue(current.timeSound);
    m_skipRx->setValue(current.skipCount);
    m_timeSaveFile->setValue(current.saveInterval);
    m_soundFile->setText(current.soundFile);
    // findData() gives -1 for a code not in the list; the first language is then selected, and
    // values() returns that one.
    m_language->setCurrentIndex(std::max(0, m_language->findData(current.language)));
    if (m_notify)
        m_notify->setSettings(current.notify);
    if (m_mqtt)
        m_mqtt->setSettings(current.mqtt);
}

DialogSettings SettingsDialog::values() const
{
    DialogSettings s;
    s.autorun = m_autorun->isChecked();
    s.startInTray = m_startInTray->isChecked();
    s.minimizeToTray = m_minimizeToTray->isChecked();
    s.openPortAtStart = m_openComStart->isChecked();
    s.signalOffData = m_signalOffData->isChecked();
    s.signalOffDataSound = m_signalOffDataSound->isChecked();
    s.skipCount = m_skipRx->value();
    s.saveInterval = m_timeSaveFile->value();
    s.t1Enable = m_t1Enable->isChecked();
    s.t2Enable = m_t2Enable->isChecked();
    s.hmEnable = m_hmEnable->isChecked();
    s.timeSound = m_timeSound->value();
    s.soundFile = m_soundFile->text();
    s.language = m_language->currentData().toString();
    // Without their groups, the settings given at the start go back unchanged, so the confirm step
    // does not receive empty ones in their place.
    s.notify = m_notify ? m_notify->settings() : m_notifyInForce;
    s.mqtt = m_mqtt ? m_mqtt->settings() : m_mqttInForce;
    return s;
}

// accept() and reject() both end here, the close box by way of reject(). Unchecking the button
// emits toggled, and onPlayToggled() then stops the timer, which would otherwise go on ticking for
// as long as the closed dialog object exists.
void SettingsDialog::done(int result)
{
    // The test playback ends with the dialog, however it closes.
    m_playAlarm->setChecked(false);
    QDialog::done(result);
}

// The sound tick is cleared as well as disabled, so values() never reports a sound without its
// signal. Switching the signal on again does not bring the tick back.
void SettingsDialog::onSignalOffDataToggled(bool on)
{
    if (!on)
        m_signalOffDataSound->setChecked(false);
    m_signalOffDataSound->setEnabled(on);
}

void SettingsDialog::chooseSoundFile()
{
    // The search starts from the file in force at opening, even after another one has been chosen
    // or typed. An empty path leaves the text as it was.
    const QString path =
        m_prompts.openFileName(this, QStringLiteral("wav (*.wav)"), m_soundFileInForce);
    if (!path.isEmpty())
        m_soundFile->setText(path);
}

void SettingsDialog::onPlayToggled(bool down)
{
    if (!down) {
        m_soundTestTimer->stop();
        return;
    }
    // The spin box holds seconds and the timer takes milliseconds: 5 becomes 5000. The timer gives
    // only the repeats, so the first playing is asked for directly.
    m_soundTestTimer->start(m_timeSound->value() * 1000);
    m_play(m_soundFile->text());
}

// The file name is read at each tick, so an edit made during the test is heard at the next repeat.
// Changing the interval from 10 to 3 seconds lets the running wait of 10 finish; the one after it
// lasts 3.
void SettingsDialog::onSoundTestTick()
{
    m_play(m_soundFile->text());
    // A changed repeat interval takes effect from the next tick.
    m_soundTestTimer->setInterval(m_timeSound->value() * 1000);
}

void SettingsDialog::confirm()
{
    // The values are collected afresh at each press, so after a failure the user can correct them
    // in the open dialog and try again.
    const Result confirmed = m_confirm(values());
    if (!confirmed) {
        m_prompts.error(this, windowTitle(), confirmed.message());
        return;
    }
    accept();
}
