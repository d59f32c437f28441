#pragma once
// Helpers of the JSON writer's tests: a skin model read from a small fixture document with the
// descriptor reader (from the folder "::", so image files are taken as resources and not
// searched for), and the comparison of written records with golden texts after the writer's
// serialisation.
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinStorage/JsonSkinWriteContext.h"
#include "tests/SkinModel/SkinTesting.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace JsonWriteTesting
{
using Json = nlohmann::ordered_json;

// The writer's serialisation: one tab per level.
inline std::string Dump(const Json& value)
{
    return value.dump(1, '\t');
}

// A golden record written compactly, in the writer's serialisation; numbers keep the form they
// are given in (60.0 is not 60).
inline std::string Golden(const std::string& text)
{
    return Dump(Json::parse(text));
}

inline nlohmann::json Layout(const std::string& xSizeReference = "parent")
{
    return nlohmann::json::parse(R"({"clip": true, "zOrder": 1, "tabStop": -1, "visible": false, "lOrder": 2,
        "xPlacement": {"position": {"anchor": 0.15, "docked": true, "relOffset": 0.5, "absOffset": 60,
                                    "reference": "sibling"},
                       "size": {"relOffset": 0, "absOffset": 7, "reference": ")" +
                                 xSizeReference + R"("},
                       "minSize": {"relOffset": 0, "absOffset": 0, "reference": "children"},
                       "maxSize": {"relOffset": 0, "absOffset": 100, "reference": "self"}},
        "yPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 0,
                                    "reference": "client"},
                       "size": {"relOffset": 1, "absOffset": 0, "reference": "self"},
                       "minSize": {"relOffset": 0, "absOffset": 0, "reference": "self"},
                       "maxSize": {"relOffset": 0, "absOffset": 0, "reference": "sibling"}}})");
}

inline nlohmann::json Child(const std::string& name, const std::string& className, const std::string& skin)
{
    return {{"name", name}, {"class", className}, {"skin", skin}, {"layout", Layout()}};
}

// Elements of every kind: colorizers used by parts, parts used by a look's client part, its
// non-client list and its text, and a part ("Spare") and a colorizer ("Unused") nothing uses.
inline nlohmann::json Document()
{
    return nlohmann::json::parse(R"({
        "colorizers": [
            {"name": "Solid", "type": "solid", "color": "#11223344"},
            {"name": "Linear", "type": "linearGradient", "color": "#FF000080",
             "gradientEndColor": "#00FF00FF", "gradientStartX": 0.15, "gradientStartY": 0,
             "gradientEndX": 1, "gradientEndY": 0.5},
            {"name": "Ink", "type": "solid", "color": "#000000FF"},
            {"name": "Unused", "type": "solid", "color": "#FFFFFFFF"}],
        "parts": [
            {"name": "Fill", "width": 10, "height": 20, "resize": "tile", "colorizer": "Solid"},
            {"name": "Sheet", "width": 4, "height": 4, "resize": "center", "imageFile": "sheet.png",
             "imageLocX": 1, "imageLocY": 2, "colorizer": "Linear", "colorizerAlphaMod": 0.5,
             "maskFile": "mask.png", "maskLocX": 3, "maskLocY": 4},
            {"name": "Edge", "width": 2, "height": 2, "resize": "stretch", "colorizer": "Solid"},
            {"name": "Ink", "width": 1, "height": 1, "resize": "stretch", "colorizer": "Ink"},
            {"name": "Spare", "width": 1, "height": 1, "resize": "stretch", "colorizer": "Ink"}],
        "nonClientLists": [{"name": "Frame",
                            "parts": [{"name": "Edge", "offsetLeft": 1, "offsetTop": 2, "width": 3}]}],
        "looks": [
            {"name": "Normal",
             "clientPart": {"name": "Fill", "offsetLeft": 1, "offsetTop": 2, "offsetRight": 3,
                            "offsetBottom": 4},
             "nonClientList": "Frame",
             "text": {"xAlignment": 0.5, "xRelOffset": [0, 1], "xAbsOffset": [2, -2], "yAlignment": 0.25,
                      "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}},
            {"name": "Plain",
             "clientPart": {"name": "Sheet", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                            "offsetBottom": 0}}],
        "controls": [
            {"class": "Button", "skin": "Plain", "lookList": ["Normal", null, "Plain"]},
            {"class": "Label", "skin": "Bare", "lookList": []}]})");
}

// A model read from a document: the element tables, the control skins and the skins.
class Model
{
public:
    explicit Model(nlohmann::json document)
        : mDocument(std::move(document)), mContext(L"::", mDocument, mCache)
    {
        mContext.ReadBody();
        if (mDocument.contains("skins"))
            mSkins = mContext.ReadSkins(mDocument.at("skins"));
    }

    NV::JsonSkinReadContext& Context() { return mContext; }
    const NV::LApplicationDescriptor::Skins& Skins() const { return mSkins; }
    const NV::RCPtr<NV::LAppSkin>& Skin(std::uint32_t index) const { return *mSkins.GetAt(index); }
    // The top-level control of that index in the first skin.
    const NV::RCPtr<NV::LControlDescriptor>& Control(std::uint32_t index) const
    {
        return *Skin(0)->GetControls().GetAt(index);
    }
    NV::RCPtr<NV::LLookDescriptor> Look(const std::string& name) const
    {
        return mContext.GetLooks().at(SkinTesting::Wide(name));
    }
    NV::RCPtr<NV::LVisualPartDescriptor> Part(const std::string& name) const
    {
        return mContext.GetParts().at(SkinTesting::Wide(name));
    }

private:
    nlohmann::json mDocument;
    NV::ControlSkinCache mCache;
    NV::JsonSkinReadContext mContext;
    NV::LApplicationDescriptor::Skins mSkins;
};
} // namespace JsonWriteTesting
