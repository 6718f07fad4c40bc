#pragma once

#include "core/App.h"
#include "core/UProjectFileUtility.h"

#include <QTranslator>


// The private part of App, in its own header so tests can reach the start-up steps.
struct App::Impl
{
    explicit Impl(App* owner);
    ~Impl();

    void prepare();
    void refresh();

    // Fusion style; with dark true also the fixed dark palette.
    static void applyTheme(bool dark);
    // Loads Qt's Japanese texts from "translations/qt_ja.qm" unless QTDIR is set and empty.
    static bool loadTranslation(QTranslator& translator);
    // The value of the first environment entry starting with "QTDIR", or a non-empty fallback.
    static QString qtDirectory();

    App* owner;
    UProjectFileUtility projectFileUtility;
    QString templateDir;
    QList<ClassTemplate>* classTemplates = nullptr;
    QTranslator translator;
};
