#pragma once
// The records through which the performer reads a firmware image: one per region and one per
// section, pointing into the image bytes (which must stay alive and unchanged while they are
// used), and a plain copy of a region's fixed header for the region lookup.
#include "FirmwareUpdater/Panel/Engine/VellImageLayout.h"
#include "Utilities/Storage/Array.h"

#include <cstdint>

// One section: its 16-byte descriptor in the image and its first data byte.
struct VellFileSection
{
    const unsigned char* descriptor = nullptr;
    const unsigned char* data = nullptr;

    std::uint32_t TargetAddress() const
    {
        return VellImageLayout::ReadLE32(descriptor + VellImageLayout::kSectionAddressOffset);
    }
    std::uint32_t Length() const
    {
        return VellImageLayout::ReadLE32(descriptor + VellImageLayout::kSectionLengthOffset);
    }
    std::uint32_t Crc() const
    {
        return VellImageLayout::ReadLE32(descriptor + VellImageLayout::kSectionCrcOffset);
    }
};

// One region: its first header byte in the image and its sections in descriptor order. A
// default region has no header and no sections; the field readers need a header.
struct VellFileRegion
{
    const unsigned char* header = nullptr;
    NV::Array<VellFileSection> sections;

    std::uint32_t Key() const { return Field(VellImageLayout::kKeyOffset); }
    std::uint32_t Index() const { return Field(VellImageLayout::kIndexOffset); }
    std::uint32_t ProgressSize() const { return Field(VellImageLayout::kProgressSizeOffset); }
    std::uint32_t CheckValue() const { return Field(VellImageLayout::kCheckValueOffset); }
    std::uint32_t Length() const { return Field(VellImageLayout::kLengthOffset); }
    std::uint32_t SectionCount() const { return Field(VellImageLayout::kSectionCountOffset); }
    // The 24 header bytes that the region-header command carries.
    const unsigned char* SentHeaderBytes() const { return header + VellImageLayout::kSentHeaderOffset; }

private:
    std::uint32_t Field(std::size_t offset) const { return VellImageLayout::ReadLE32(header + offset); }
};

// A copy of the 68-byte fixed header of a region, field by field.
struct FirmwareRegionHeader
{
    unsigned char magic[4] = {};
    unsigned char opaque[32] = {};
    std::uint32_t key = 0;
    std::uint32_t index = 0;
    unsigned char fields[4] = {};
    std::uint32_t opaqueWord = 0;
    std::uint32_t progressSize = 0;
    std::uint32_t checkValue = 0;
    std::uint32_t length = 0;
    std::uint32_t sectionCount = 0;
};
static_assert(sizeof(FirmwareRegionHeader) == VellImageLayout::kHeaderSize);
