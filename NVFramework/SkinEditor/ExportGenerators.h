#pragma once
// The source text that the skin editor's export generates below the skin root, after the
// application descriptor was saved, in this order:
//   AppSkins/Application.classes              the application's own control classes (JSON), each
//                                             with its C++ class and base; kept between exports,
//                                             so that a developer can correct the names by hand
//   GeneratedCode/ControlClassRegistrations.h the function that registers those classes with the
//                                             control factory; rewritten only when it changes
//   AppSkins/SkeletonSources/<class>.cpp, .h  a skeleton of every class a skin uses, filled in
//                                             from the two skeleton templates; rewritten each time
//   GeneratedCode/AppControls_pch.h           includes the header of every such class; rewritten
//                                             only when it changes
// Every file is written under a temporary name and renamed into place, so a failed export leaves
// the previous file whole. Without a skin root nothing is written (the folders would hang off
// "/"). User-interface thread only.
#include "SkinModel/LControlDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/Array.h"

namespace NV::SkinUtils
{
// One entry of the control-class list, each text UTF-8.
struct ControlClassInfo
{
    NarrowString name;         // the class name as the skin uses it ("FirmwareUpdater.MainControl")
    NarrowString cppClass;     // "LFirmwareUpdater_MainControl"
    NarrowString cppBaseClass; // "LControl"
};
using ControlClassInfos = Array<ControlClassInfo>;
using ControlInstances = LControlDescriptor::Descriptors;

// --- The control-class list ---------------------------------------------------------------------
// Clears the entries and fills them from the list in file order. S_OK; E_FAIL (no entries) when
// the file cannot be read or is not such a list: malformed JSON, a root that is not an object or
// has no "classes", an element that is not an object of three strings. "classes" null is an empty
// list.
NVRESULT ReadControlClassesJson(ControlClassInfos& entries);
// Rewrites the list from the class names of the registered control descriptors: the classes
// already listed keep their place and their C++ names, new ones follow sorted (a guessed C++ class
// that meets another listed class's or the framework's is numbered), classes no descriptor uses any
// more leave, and the framework's own ("Framework." ...) are never listed.
// S_OK; E_FAIL without a skin root, when the present list cannot be read (it is left as it is,
// with its hand edits) or when the file cannot be written.
NVRESULT GenerateControlClassesJson();
// The entry for a control class name: the C++ names of the first known entry of that name, or,
// when that has no C++ class, names derived from the class name ("L" and the name made an
// identifier; the base from the kind the name mentions, else "LControl").
void GetCppClassName(const String& typeName, const ControlClassInfos& known, ControlClassInfo& entry);
// The text with every byte that cannot stand in a C++ identifier replaced by "_" (so a character
// of several UTF-8 bytes gives several), and "_" in front of an empty text or a leading digit.
NarrowString MakeValidIdentifier(const NarrowString& text);

// --- The registration source --------------------------------------------------------------------
// Writes the registration function of the listed classes, in list order. S_OK when written,
// S_FALSE when the file already held that text (it is not touched); E_FAIL without a skin root,
// when the list cannot be read (the file keeps its text) or the file cannot be written.
NVRESULT GenerateRegisterControlClasses();

// --- The class skeletons ------------------------------------------------------------------------
// The whole step, with the framework's own classes as the running framework application lists
// them; E_FAIL (nothing written) without a framework application.
NVRESULT GenerateAppControlsFiles();
// The whole step against that list of the framework's own C++ classes: a skeleton for every
// listed class whose C++ class is "L" and an identifier, whose base begins with "L", which is
// not a framework class and which a skin of the application descriptor uses; then the include
// header. E_FAIL without a skin root, when the list cannot be read or when a skeleton could not be
// written (a missing template is no failure: no skeletons then); the failure of creating the
// skeleton sources folder; else the result of writing the include header.
NVRESULT GenerateAppControlsFiles(const StringArray& frameworkClasses);
// The source skeleton of the class at the path, for the children of its first instance: the
// number of bytes written; E_FAIL without a source template (nothing is written) or when the file
// cannot be written.
NVRESULT GenerateClassSource(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known);
// The same for the header skeleton; the template's line including the base's header goes when the
// base is a framework class.
NVRESULT GenerateClassHeader(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known,
                             const StringArray& frameworkClasses);
// The include header at the path: S_FALSE when it already holds the text, else the number of
// bytes written; E_FAIL when it cannot be written.
NVRESULT GenerateAppControlsHeader(const String& path, const ControlClassInfos& known,
                                   const StringArray& frameworkClasses);

// Replaces every occurrence of find (not empty), left to right; text put in is never searched
// again. An empty replacement removes the occurrences.
void ReplaceAll(NarrowString& text, const NarrowString& find, const NarrowString& replacement);
} // namespace NV::SkinUtils
