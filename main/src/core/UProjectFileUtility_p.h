#pragma once

#include "core/UProjectFileUtility.h"
#include "core/ProjectDescriptor.h"

#include <QString>


// The service's state, shared by UProjectFileUtility.cpp and the template and generation parts.
// Only the GUI thread touches it.
struct UProjectFileUtility::Impl
{
    explicit Impl(UProjectFileUtility* owner);
    ~Impl();

    void setProjectPaths(const QString& path);
    // The model as it now stands in the file becomes the base of the next save.
    void rememberBaseline();

    // End of a generation run, on the GUI thread: the optional .vcxproj patch, then
    // completeGenerateProject (UProjectFileUtility_Generate.cpp).
    void finishGenerate(const GenerateProjectResult& result);

    UProjectFileUtility* owner;
    ProjectDescriptor* project = nullptr;
    QString uprojectPath;
    QString projectDir;
    QString sourceDir;
    QString pluginsDir;

    // The open .uproject exists but could not be read as a JSON object: saving it would replace
    // the user's file with an empty descriptor, so saveProject refuses.
    bool descriptorUnreadable = false;
    // The descriptor as it was last read or saved: a save applies the change from it to the
    // model onto the file as it is on disk then.
    ProjectDescriptor baseline;
    // True from the start of a generation run until finishGenerate; at most one run at a time.
    bool generating = false;
};
