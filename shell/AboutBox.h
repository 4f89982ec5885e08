#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QUrl;

/// The about box `fAbout`: the version and build date, the home page and the components the
/// program is built with. The four addresses behave as links: the one under the mouse lights
/// up until the mouse passes over the box's own surface, and a click opens it. A click on the
/// surface closes the box; a click on a plain label or on the text line does nothing.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    /// Opens an address in the desktop's default handler.
    using OpenUrl = std::function<void(const QUrl&)>;

    /// A box whose home page is the given address; without one it shows no home page row.
    AboutBox(const QString& homePage, OpenUrl openUrl, QWidget* parent = nullptr);

    /// Adds, below the program line, where the settings file and the daily files are.
    void showFolders(const QString& settingsPath, const QString& dataFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void highlight(QLabel* link);
    void resetLinks();

    OpenUrl m_openUrl;
    QList<QLabel*> m_links;
};
