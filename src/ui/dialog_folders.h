#pragma once
// Where each kind of file dialog starts: the folder last used for that kind
// of file (chapter files, program lists, WAV files, ExtensionData files),
// kept in the settings between runs. The window holds one; a dialog finds it
// through its window, so no tab needs to carry it.
#include <QObject>
#include <QString>

class QSettings;
class QWidget;

namespace navelo {
class Log;
}

namespace navelo::ui {

// The kinds of file a dialog asks for.
inline constexpr const char* kChapterFiles = "Chapters";
inline constexpr const char* kProgramLists = "ProgramLists";
inline constexpr const char* kWaveFiles = "Wave";
inline constexpr const char* kExtensionDataFiles = "ExtensionData";

class DialogFolders : public QObject {
    Q_OBJECT
public:
    // settings: the window's store (may be null: nothing is kept).
    DialogFolders(QSettings* settings, QObject* parent);
    QString folder(const QString& kind) const;
    void remember(const QString& kind, const QString& chosenFile);

private:
    QSettings* settings_;
};

// The folder a dialog of that kind starts in: the last one used, else fallback.
QString dialogStartFolder(const QWidget* from, const QString& kind, const QString& fallback);
// A file was chosen in a dialog of that kind: its folder is where the next one starts.
void rememberDialogFolder(const QWidget* from, const QString& kind, const QString& chosenFile);
// A file written outside the disc (an export): its full path in the log, so it can be found.
void logWrittenFile(Log& log, const QString& path);

}  // namespace navelo::ui
