#pragma once

#include <functional>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

struct ClassTemplate;
struct ProjectDescriptor;

// How a run of the version selector ended, for the window to report.
struct GenerateProjectResult
{
    enum class Outcome { Finished, Crashed, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;  // the program's exit code when it finished, else -1
    QString output;     // what it printed (standard output and error, the end of it when long)
    QString error;      // why it did not start or did not finish
    bool succeeded() const { return outcome == Outcome::Finished && exitCode == 0; }
};
class ItemL_SourceDirectory;

// The project service: knows which .uproject is open, derives its folders, owns the parsed
// descriptor, and creates files from templates and regenerates the IDE project files. The one
// instance belongs to App; everything else reaches it through the static functions.
class UProjectFileUtility : public QObject
{
    Q_OBJECT
public:
    struct Impl;

    explicit UProjectFileUtility(QObject* parent = nullptr);
    ~UProjectFileUtility() override;

    // Opening, in order: a fresh descriptor, the folders, the settings' last project and recent
    // list, the descriptor read, the per-project save file switched, App::signal_applyProject.
    // Only a readable ".uproject" holding a JSON object opens: anything else is refused with the
    // reason in error, and the open project, the settings and the recent list stay as they were.
    static bool openProject(const QString& uprojectPath, QString* error = nullptr);
    // Opens the settings' last project again; false when there is none or it is refused.
    static bool reopenProject(QString* error = nullptr);
    // Writes the descriptor and then the per-project save file; reports the result on the status
    // line and returns whether the .uproject was written. The file is read again first and the
    // model's change since the last read or save is applied to it; a file that cannot be read,
    // or that another program changed in the same place, is not written.
    static bool saveProject();

    // A change of the descriptor done as part of a larger operation: planProjectEdit gives the
    // bytes of the .uproject whose current bytes are given, with the edit applied (false with a
    // message when they are not a JSON object); once written, adoptProjectEdit applies the same
    // edit to the open project's model. The edit returns whether it changed anything.
    static bool planProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit, const QByteArray& current,
                                QByteArray* bytes, QString* error);
    static void adoptProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit);
    // Calls the function, while context lives, whenever an adopted edit changed the open
    // project's model: views showing the descriptor show it again.
    static void onProjectEditAdopted(QObject* context, const std::function<void()>& function);

    static QString uprojectPath();
    static QString projectDirectory();
    static QString sourceDirectory();
    static QString pluginsDirectory();
    static QString projectName();
    // Null before the first project is opened. Callers edit it in place and call saveProject.
    static ProjectDescriptor* projectDescriptor();
    static QStringList moduleNames();
    static bool hasTargetFiles();
    static QString defaultEngineIniPath();
    // The WindowsEditor file when it exists, else the Windows one, else empty.
    static QString editorPerProjectUserSettingsIniPath();

    // Appends ("Old.Class", "New.Class") for every UCLASS class declared in the headers below
    // folder, for a module rename from oldModuleName to newModuleName.
    static void collectClassRedirects(QList<QPair<QString, QString>>& pairs, const QString& folder,
                                      const QString& oldModuleName, const QString& newModuleName);

    // Files from templates (UProjectFileUtility_Templates.cpp). Each returns whether its files
    // were written; a refusal is reported on the status line. relativeDir is the folder row's
    // ItemL_SourceDirectory::relativeDir("") (such as "UI/Widgets/"), empty without a row.
    static bool createClassFiles(const QString& moduleName, const ClassTemplate* classTemplate,
                                 const QString& relativeDir, const QString& fileName,
                                 bool prefixFileName, bool flatLayout);
    static bool createClassByTemplateName(const QString& moduleName, const QString& templateName,
                                          const QString& relativeDir, const QString& fileName,
                                          bool prefixFileName, bool flatLayout);
    static bool createClassByTemplateIndex(const QString& moduleName, int templateIndex,
                                           const QString& relativeDir, const QString& fileName,
                                           bool prefixFileName, bool flatLayout);
    static bool createModule(const QString& moduleName, int hostType, int loadingPhase, bool primary);
    static bool writeTargetFile(const QString& targetName, int targetType, const QStringList& moduleNames);
    static bool createTargetWithAllModules(const QString& targetName, int targetType);

    // IDE project files (UProjectFileUtility_Generate.cpp).
    static void generateProjectFiles();
    static void generateProjectFilesIfEnabled();
    static void cleanAndGenerateProjectFiles();
    static void patchVcxprojFiles();
    // Calls the function with the exit code on the GUI thread whenever a generation has ended.
    static void onCompleteGenerateProject(const std::function<void(int exitCode)>& function);
    // Calls the function on the GUI thread when a run starts, and with its result when it ends
    // (after completeGenerateProject).
    static void onGenerateProjectStarted(const std::function<void()>& function);
    static void onGenerateProjectEnded(const std::function<void(const GenerateProjectResult& result)>& function);

signals:
    void completeGenerateProject(int exitCode);
    void generateProjectStarted();
    void generateProjectEnded(const GenerateProjectResult& result);
    void projectEditAdopted();

private:
    Impl* impl;
};

// The service's private part, set by its constructor; null while no service exists.
extern UProjectFileUtility::Impl* projectService;

// Helpers of the template operations (UProjectFileUtility_Templates.cpp).
QStringList mapToBaseNames(const QStringList& paths);
QStringList mapToQuoted(const QStringList& texts);
// Whether the build loads a module of the host type (EModuleHostType) in a target of the type
// (ETargetType); the developer tools count as loaded only where they always are (editor, program).
bool moduleLoadsInTarget(int hostType, int targetType);
