#pragma once

#include "base/SettingKey.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

class DesktopNotifications;
class IniFile;
class QMenu;
class QWidget;

/// The tray icon `TrayIcon1`: the program's icon in the notification area, its tooltip, its
/// menu and its balloons.
///
/// Where the tray cannot show a balloon (no tray on the desktop, as on GNOME, Xvfb or the
/// offscreen platform, or the icon hidden) the balloon goes to the desktop's notification
/// service on the session bus instead; it is announced by balloonShown() in either case, which
/// the main window shows in a notice line of its own, so that no warning is lost.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { None, Information, Warning, Error };

    TrayIcon(const QIcon& icon, QMenu* menu, QObject* parent = nullptr);

    /// The window that showFromTray and hideToTray act on.
    void setMainWindow(QWidget* window);

    void setIconVisible(bool visible);
    bool isIconVisible() const;

    /// When on, minimizing the main window hides it to the tray (the window asks hideToTray).
    static constexpr SettingKey<bool> kMinimizeToTrayKey{u"Form", u"MinToTrey", false};
    static constexpr SettingKey<bool> kStartInTrayKey{u"Form", u"StartInTrey", false};

    void setMinimizeToTray(bool on) { m_minimizeToTray = on; }
    bool minimizeToTray() const { return m_minimizeToTray; }

    /// The tooltip, cut to 127 characters.
    void setHint(const QString& hint);
    QString hint() const;
    /// The tooltip as the tray shows it: the hint's carriage returns, which are not line
    /// breaks here, as line breaks.
    QString shownHint() const { return m_icon.toolTip(); }

    /// Restores and shows the main window and brings the program to the foreground.
    void showFromTray();

    /// Hides the main window; only the tray icon remains. Without a tray to come back from,
    /// the window is minimized instead, so that it can always be reached.
    void hideToTray();

    /// Brings the program to the foreground without changing the window's visibility.
    void bringToFront();

    /// A monitor with a settings file of its own names its incubator first in every balloon's
    /// title ("Выводной: Температура T1"), so that two monitors' balloons can be told apart;
    /// an empty name, the default, adds nothing.
    void setIncubatorName(const QString& name) { m_incubatorName = name; }

    /// Shows a balloon in place of any shown before: the title (after the incubator's name)
    /// cut to 63 characters, the text to 255, for the given number of seconds.
    void showBalloon(const QString& title, const QString& text, BalloonIcon icon, int seconds);

    /// What a click on the icon does: a double click, reported by the tray or made of two
    /// clicks within the desktop's double-click interval, gives doubleClicked(); a click that
    /// no second one follows within that interval gives clicked().
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

    /// Reads `Form`/`MinToTrey`.
    void loadSettings(const IniFile& settings);

    /// Whether the program starts with only the tray icon shown (`Form`/`StartInTrey`).
    static bool startsInTray(const IniFile& settings);

    /// A balloon with the warning icon for what needs the user at once (an alarm, missing
    /// data): as a desktop notification it is critical.
    void showWarning(const QString& title, const QString& text, int seconds);

    /// A warning shown before, asked for again (an alarm at each blink): announced by
    /// balloonShown() alone, so that the window's line keeps it, while neither the tray nor
    /// the desktop's notifications get it again.
    void repeatWarning(const QString& title, const QString& text, int seconds);

    /// Whether this desktop has a tray to show the icon in.
    static bool trayAvailable();

    /// Whether balloons can appear on this desktop; when not, balloonShown is all there is.
    static bool balloonsVisible();

Q_SIGNALS:
    /// Every balloon, whether or not the desktop can show it.
    void balloonShown(const QString& title, const QString& text, TrayIcon::BalloonIcon icon,
                      int seconds);
    void clicked();
    void doubleClicked();
    /// A click on a balloon, or on the desktop notification shown in its place.
    void balloonClicked();

private:
    enum class Delivery { Shown, Repeated };
    void show(const QString& title, const QString& text, BalloonIcon icon, int seconds, bool urgent,
              Delivery delivery = Delivery::Shown);

    QSystemTrayIcon m_icon;
    DesktopNotifications* m_desktop;
    QPointer<QWidget> m_window;
    QTimer m_pendingClick;
    bool m_minimizeToTray = false;
    QString m_hint;
    QString m_incubatorName;
};
