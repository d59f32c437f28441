#pragma once
// The member names and enumeration texts of the JSON application descriptor, defined once for
// the whole skin model. The descriptor reader and writer, and the loaders of separately stored
// components, look members up and write them by these constants; the element classes give each
// field its meaning.
//
// The constants are scoped by the element they describe, so one text ("name") is defined under
// several elements; the copies are interchangeable. Texts are ASCII and compared exactly
// ("Name" is not "name"). Every source file that includes this header holds its own copies,
// built before main runs, so other start-up code in that file can use them whatever the order in
// which files are initialised.
#include "Utilities/Storage/StringT.h"

#include <string>

namespace NV::DescriptorKeys
{
namespace Application
{
const std::string kVersion = "version";
const std::string kName = "name";
const std::string kLocales = "locales";
const std::string kSkins = "skins";
const std::string kColorizers = "colorizers";
const std::string kParts = "parts";
const std::string kNonClientLists = "nonClientLists";
const std::string kLooks = "looks";
const std::string kControls = "controls";
} // namespace Application

namespace Colorizer
{
const std::string kName = "name";
const std::string kType = "type";
const std::string kColor = "color";
const std::string kGradientEndColor = "gradientEndColor";
const std::string kGradientStartX = "gradientStartX";
const std::string kGradientStartY = "gradientStartY";
const std::string kGradientEndX = "gradientEndX";
const std::string kGradientEndY = "gradientEndY";
} // namespace Colorizer

namespace VisualPart
{
const std::string kName = "name";
const std::string kWidth = "width";
const std::string kHeight = "height";
const std::string kResize = "resize";
const std::string kImageFile = "imageFile";
const std::string kImageLocX = "imageLocX";
const std::string kImageLocY = "imageLocY";
const std::string kColorizer = "colorizer";
const std::string kColorizerAlphaMod = "colorizerAlphaMod";
const std::string kMaskFile = "maskFile";
const std::string kMaskLocX = "maskLocX";
const std::string kMaskLocY = "maskLocY";
} // namespace VisualPart

namespace NonClientList
{
const std::string kName = "name";
const std::string kParts = "parts";
} // namespace NonClientList

// One entry of a non-client list's "parts"; its name is the part descriptor's.
namespace DockedPart
{
const std::string kName = "name";
const std::string kOffsetLeft = "offsetLeft";
const std::string kOffsetTop = "offsetTop";
const std::string kOffsetRight = "offsetRight";
const std::string kOffsetBottom = "offsetBottom";
const std::string kWidth = "width";
const std::string kHeight = "height";
} // namespace DockedPart

// A look; its "clientPart" member holds the part's name and the four offsets.
namespace Look
{
const std::string kName = "name";
const std::string kClientPart = "clientPart";
const std::string kNonClientList = "nonClientList";
const std::string kText = "text";
const std::string kClientPartName = "name";
const std::string kOffsetLeft = "offsetLeft";
const std::string kOffsetTop = "offsetTop";
const std::string kOffsetRight = "offsetRight";
const std::string kOffsetBottom = "offsetBottom";
} // namespace Look

namespace LookText
{
const std::string kPart = "part";
const std::string kXRelOffset = "xRelOffset";
const std::string kXAbsOffset = "xAbsOffset";
const std::string kXAlignment = "xAlignment";
const std::string kYRelOffset = "yRelOffset";
const std::string kYAbsOffset = "yAbsOffset";
const std::string kYAlignment = "yAlignment";
} // namespace LookText

namespace AppSkin
{
const std::string kName = "name";
const std::string kVersion = "version";
const std::string kSuffixes = "suffixes";
const std::string kFont = "font";
const std::string kStringTable = "stringTable";
const std::string kSubControls = "subControls";
// Members of the skin's font.
const std::string kFamily = "family";
const std::string kSize = "size";
const std::string kStyle = "style";
} // namespace AppSkin

// A control and a child control.
namespace Control
{
const std::string kClass = "class";
const std::string kName = "name";
const std::string kSkin = "skin";
const std::string kLookList = "lookList";
const std::string kSubControls = "subControls";
const std::string kVersion = "version";
const std::string kStorage = "storage";
const std::string kStringTable = "stringTable";
const std::string kCreateParams = "createParams";
const std::string kFont = "font";
const std::string kLayout = "layout";
// Members of the control's font.
const std::string kFamily = "family";
const std::string kSize = "size";
const std::string kStyle = "style";
const std::string kSizeIsRelative = "sizeIsRelative";
const std::string kInheritsFromParent = "inheritsFromParent";
const std::string kXOverflow = "xOverflow";
const std::string kYOverflow = "yOverflow";
} // namespace Control

namespace Layout
{
const std::string kClip = "clip";
const std::string kZOrder = "zOrder";
const std::string kLOrder = "lOrder";
const std::string kTabStop = "tabStop";
const std::string kVisible = "visible";
const std::string kXPlacement = "xPlacement";
const std::string kYPlacement = "yPlacement";
// One axis of a placement.
const std::string kPosition = "position";
const std::string kSize = "size";
const std::string kMinSize = "minSize";
const std::string kMaxSize = "maxSize";
// A position.
const std::string kAnchor = "anchor";
const std::string kDocked = "docked";
const std::string kReference = "reference";
const std::string kRelOffset = "relOffset";
const std::string kAbsOffset = "absOffset";
} // namespace Layout

namespace CreateParam
{
const std::string kId = "id";
const std::string kType = "type";
const std::string kValue = "value";
} // namespace CreateParam

namespace StringTable
{
const std::string kId = "id";
const std::string kHelp = "help";
const std::string kStrings = "strings";
// Per string.
const std::string kLcid = "lcid";
const std::string kText = "text";
} // namespace StringTable
} // namespace NV::DescriptorKeys

namespace NV::DescriptorValues
{
// The texts of the enumerated fields, each array indexed by the model value it stands for. The
// five groups are defined together.
const std::string kColorizerTypes[] = {"solid", "linearGradient", "radialGradient"};
const std::string kPartResizeModes[] = {"stretch", "tile", "center"};
const std::string kTextOverflows[] = {"clip", "expand", "wrap"};
const std::string kStorageInternal = "internal";
const std::string kStorageExternal = "external";
const std::string kCreateParamBool = "bool";
const std::string kCreateParamInteger = "integer";
const std::string kCreateParamReal = "real";
const std::string kCreateParamString = "string";

// Size and position "reference" texts, indexed by reference kind.
const std::string kReferences[] = {"parent", "client", "self"};
// In a minimum or maximum size the file's "children" stands for the model's reference name
// kChildrenReferenceName, the extent of all of a control's children.
const std::string kChildrenReference = "children";
const StringT<wchar_t, char> kChildrenReferenceName = L"Children";
} // namespace NV::DescriptorValues
