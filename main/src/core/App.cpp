#include "core/App.h"
#include "core/App_p.h"

#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/ClassTemplate.h"
#include "core/Connect.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "platform/QtAwesome.h"
#include "core/StatusMessages.h"

#include <QDir>
#include <QPalette>
#include <QProcess>
#include <QStyleFactory>
#include <QTranslator>

App* appInstance = nullptr;
fa::QtAwesome* iconFont = nullptr;

// The style sheet and images are compiled into the core library, a static library: without this
// call the linker would leave their registration out.
static void initAppResources()
{
    Q_INIT_RESOURCE(resources);
}

App::Impl::Impl(App* owner)
    : owner(owner)
    , templateDir(QStringLiteral("%1/.template").arg(QDir::currentPath()))
{
}

App::Impl::~Impl()
{
    delete classTemplates;
}

void App::Impl::prepare()
{
    delete iconFont;
    iconFont = new fa::QtAwesome(owner);
    // Registering the fonts starts fontconfig, which takes a while: a thread of its own does it
    // while this one goes on to build the window.
    iconFont->initFontAwesomeInBackground();
    iconFont->setDefaultOption(QStringLiteral("color"), QStringLiteral("#FFF"));
    iconFont->setDefaultOption(QStringLiteral("color-selected"), QStringLiteral("#FFF"));
    iconFont->setDefaultOption(QStringLiteral("color-disabled"), QStringLiteral("#666"));
    iconFont->setDefaultOption(QStringLiteral("color-active"), QStringLiteral("#FFF"));
    iconFont->setDefaultOption(QStringLiteral("scale-factor"), 0.75f);

    applyTheme(true);

    loadTranslation(translator);
    QCoreApplication::installTranslator(&translator);

    // Kept as long as the application: dialogs hold pointers into it.
    delete classTemplates;
    classTemplates = loadClassTemplates(new QList<ClassTemplate>);
}

void App::Impl::refresh()
{
    const QString localStyle = QStringLiteral("main/src/style.qss");
    const bool styled = isFile(localStyle);
    if (styled)
        owner->setStyleSheet(readAllText(localStyle, EEncodingType::Utf8Bom));

    // A project file that vanished or broke is not reopened: the project read last stays, and
    // the reason is said.
    const QString uproject = appSettings.uprojectFilePath;
    QString reason;
    if (!uproject.isEmpty() && !UProjectFileUtility::reopenProject(&reason)) {
        statusError(reason, 5000);
        return;
    }
    if (styled)
        statusInfo(App::tr("スタイルシートを更新しました"), 5000);
    else if (!uproject.isEmpty())
        statusInfo(App::tr("最新の情報に更新しました: %1").arg(uproject), 5000);
    else
        statusInfo(App::tr("最新の情報に更新しました"), 5000);
}

void App::Impl::applyTheme(bool dark)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!dark)
        return;

    const QColor disabled(127, 127, 255);
    const QColor accent(42, 130, 218);
    QPalette p;
    p.setBrush(QPalette::All, QPalette::Window, QColor(QStringLiteral("#222222")));
    p.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::white));
    p.setBrush(QPalette::All, QPalette::Base, QColor(QStringLiteral("#3E3E3E")));
    p.setBrush(QPalette::All, QPalette::AlternateBase, QColor(QStringLiteral("#222222")));
    p.setBrush(QPalette::All, QPalette::ToolTipBase, QColor(Qt::white));
    p.setBrush(QPalette::All, QPalette::ToolTipText, QColor(Qt::white));
    p.setBrush(QPalette::All, QPalette::Text, QColor(Qt::white));
    p.setBrush(QPalette::Disabled, QPalette::Text, disabled);
    p.setBrush(QPalette::All, QPalette::Button, QColor(QStringLiteral("#666")));
    p.setBrush(QPalette::All, QPalette::ButtonText, QColor(Qt::white));
    p.setBrush(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setBrush(QPalette::All, QPalette::BrightText, QColor(Qt::red));
    p.setBrush(QPalette::All, QPalette::Link, accent);
    p.setBrush(QPalette::All, QPalette::Highlight, accent);
    p.setBrush(QPalette::All, QPalette::HighlightedText, QColor(Qt::black));
    p.setBrush(QPalette::Disabled, QPalette::HighlightedText, disabled);
    QApplication::setPalette(p);
}

bool App::Impl::loadTranslation(QTranslator& translator)
{
    if (qtDirectory().isEmpty())
        return false;
    if (!isFile(QStringLiteral("translations/qt_ja.qm")))
        return false;
    return translator.load(QStringLiteral("qt_ja"), QStringLiteral("translations"));
}

QString App::Impl::qtDirectory()
{
    const QStringList env = QProcess::systemEnvironment();
    for (const QString& entry : env) {
        if (entry.startsWith(QLatin1String("QTDIR")))
            return entry.mid(6);
    }
    return QStringLiteral("(unset)");
}

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
    , impl(new Impl(this))
{
#ifdef Q_OS_LINUX
    // Without TZ, glibc looks at /etc/localtime again on every local-time conversion; listing a
    // folder converts each file's time, and those checks were a quarter of a large listing.
    // This value names the same zone, read once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    initAppResources();
    appInstance = this;
    loadSettingsFile();
}

App::~App()
{
    // Also the lists of the open project changed since they were last written.
    AutoSave::saveAtEnd();
    // Before the application's fonts go: the icon fonts may still be registering.
    delete iconFont;
    iconFont = nullptr;
    delete impl;
}

void App::prepare()
{
    impl->prepare();
}

void App::refresh()
{
    impl->refresh();
}

void App::applyBuiltInStyleSheet()
{
    setStyleSheet(readAllText(QStringLiteral(":/res/style.qss"), EEncodingType::Utf8Bom));
}

QString App::templateDirectory()
{
    return appInstance->impl->templateDir;
}

QList<ClassTemplate>* App::classTemplates()
{
    return appInstance->impl->classTemplates;
}

void App::emitApplyProject()
{
    emit appInstance->signal_applyProject();
}

QStringList App::projectModuleNames() const
{
    QStringList names;
    const QString source = UProjectFileUtility::sourceDirectory();
    // No project: an empty folder would list the working directory.
    if (source.isEmpty())
        return names;
    for (const QString& path : listFiles(source, QStringLiteral("*.Build.cs"), 1))
        names.append(baseNameOf(path));
    return names;
}
