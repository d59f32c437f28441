#pragma once
// The reading of the control-class list that the generators share: they tell a list that is not
// there yet (no classes so far) from one that cannot be read, which they must not overwrite.
#include "SkinEditor/ExportGenerators.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace NV::SkinUtils
{
enum class ClassListRead
{
    Read,       // the entries are the file's
    Missing,    // no file yet: no entries
    Unreadable, // not readable, or not a control-class list: no entries
};
ClassListRead ReadControlClassList(ControlClassInfos& entries);
// The same over the bytes of a list: Read or Unreadable.
ClassListRead ParseControlClassList(std::string_view bytes, ControlClassInfos& entries);
// Why the last read found the list unreadable (empty after a read that was not refused).
String ControlClassListProblem();
// A C++ type name: identifiers (no keyword) joined by "::", a leading "::" too, each with template
// arguments (type names or decimal numbers) when followed by "<".
bool IsCppClassName(std::string_view name);

// The names a C++ class L<stem> brings into the generated sources: the class, <stem>RCPtr and the
// include guards <stem>_H and <STEM>_H.
std::vector<std::string> NamesOfCppClass(std::string_view cppClass);
// True when a guessed C++ class and what it brings along meet no name the generated sources see or
// C++ keeps, and its skeleton files hide no header (ControlClassList.cpp lists what is avoided).
bool IsFreeGuessedClass(std::string_view cppClass);
// The part of a child's member and handler names made of the child's name: an identifier, each
// run of other bytes one "_", its first letter upper case ("_" for no name, "_2nd" for "2nd").
std::string GuessedChildBase(std::string_view childName);
// True when a child's member or handler name meets no name the generated sources see, none that C++
// keeps, and no member of the skeleton template's class.
bool IsFreeChildMember(std::string_view name);
// The first of base + "_2", "_3", ... that isFree accepts, the number put behind the base without
// the "_" it may end in. Every name tried is new, and none holds "__", which C++ keeps and the
// checks refuse; so, as long as isFree refuses only names of a finite set besides, one is found.
std::string FirstFreeNumbered(std::string_view base, const std::function<bool(const std::string&)>& isFree);
// True when the entry gets a class skeleton of its C++ class, which names its files: "L" and an
// identifier, on a base that begins with "L".
bool IsSkeletonCandidate(const ControlClassInfo& entry);
// What the export will write into the control-class list from the registered descriptors and the
// present list: the classes in their order, with their C++ names.
std::vector<ControlClassInfo> ListedControlClasses(const ControlClassInfos& known);
} // namespace NV::SkinUtils
