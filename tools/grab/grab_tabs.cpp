// Saves a picture of every tab of the main window, for looking at the layout:
//   navelo-grab-tabs OUTDIR [BDMV folder [PlayList name]]
// The PLAYLIST tab shows the named PlayList, or the first one of the folder;
// the BD&JO tab the first BD-J object; exd.png the ExtensionData editor on the PlayList's block.
// With GRAB_MENU=stream.m2ts the Menu tab shows that stream's IG menu (PID 0x1400),
// drawn after Start (menu-page.png) and with its BOGs (menu-bogs.png).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTabWidget>

#include "ui/bdjo_tab.h"
#include "ui/extension_data_dialog.h"
#include "ui/main_window.h"
#include "ui/menu_tab.h"
#include "ui/playlist_tab.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) return 2;
    const QString out = args.front();
    QDir().mkpath(out);
    auto settings = std::make_unique<QSettings>(out + "/grab-settings.ini", QSettings::IniFormat);
    navelo::ui::MainWindow window(args.mid(1, 1), std::move(settings));
    window.show();
    window.startUp();
    window.resize(qEnvironmentVariableIntValue("GRAB_W") ? qEnvironmentVariableIntValue("GRAB_W") : 1200, qEnvironmentVariableIntValue("GRAB_H") ? qEnvironmentVariableIntValue("GRAB_H") : 760);
    if (args.size() > 2) window.playlistTab()->selectPlaylist(args[2]);
    window.playlistTab()->readSelected();
    window.bdjoTab()->bReadBDJOClick();
    if (const QString menu = qEnvironmentVariable("GRAB_MENU"); !menu.isEmpty()) {
        window.runMenuLoad(menu, QFileInfo(menu).fileName(), 0x1400);
        while (window.longOperationRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        window.grab().save(QString("%1/menu-bogs.png").arg(out));
        window.menuTab()->subTabs()->setCurrentIndex(1);
        window.menuTab()->bStartClick();
        QApplication::processEvents();
        window.grab().save(QString("%1/menu-page.png").arg(out));
        window.menuTab()->subTabs()->setCurrentIndex(0);
    }
    for (int i = 0; i < window.pages()->count(); ++i) {
        window.pages()->setCurrentIndex(i);
        QApplication::processEvents();
        window.grab().save(QString("%1/tab%2.png").arg(out).arg(i));
    }
    // The ExtensionData editor on the PlayList's block.
    navelo::ui::ExtensionDataDialog editor(&window);
    editor.setBlock(window.playlistTab()->currentName() + ".mpls", window.playlistTab()->model().ExtensionData);
    editor.show();
    QApplication::processEvents();
    editor.grab().save(QString("%1/exd.png").arg(out));
    return 0;
}
