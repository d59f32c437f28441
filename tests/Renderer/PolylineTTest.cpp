// The renderers key their prepared paths and lists on the object's address and rebuild them
// when the "changed" flag is set, so every object that may hold new data must say so.
#include "Renderer/PolylineT.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace
{
using NV::ColorRectListT;
using NV::PolylineT;

// Made where a freed one lay, an object has the freed one's key: it must start changed, or a
// renderer would draw the freed object's prepared form.
template <class T>
void ExpectFreshAtReusedAddress()
{
    alignas(T) unsigned char storage[sizeof(T)];
    T* first = new (storage) T();
    const std::intptr_t key = T::GetHandle(*first);
    first->SetChanged(false);
    std::destroy_at(first);

    T* second = new (storage) T();
    EXPECT_EQ(key, T::GetHandle(*second));
    EXPECT_TRUE(second->IsChanged());
    std::destroy_at(second);
}

TEST(PolylineTTest, NewObjectsAtAFreedOnesAddressStartChanged)
{
    ExpectFreshAtReusedAddress<PolylineT<float>>();
    ExpectFreshAtReusedAddress<ColorRectListT<float>>();
}

TEST(PolylineTTest, EditsAndCopiesMarkTheObjectChanged)
{
    PolylineT<float> line({{0, 0}, {4, 2}}, 2.0f);
    line.SetChanged(false);
    line.SetLineWidth(3.0f); // the pen width is not part of the prepared path
    EXPECT_FALSE(line.IsChanged());
    line.SetPoints({{1, 1}});
    EXPECT_TRUE(line.IsChanged());

    line.SetChanged(false);
    PolylineT<float> copy(line);
    EXPECT_TRUE(copy.IsChanged());
    EXPECT_NE(PolylineT<float>::GetHandle(line), PolylineT<float>::GetHandle(copy));
    copy.SetChanged(false);
    copy = PolylineT<float>({{5, 5}, {6, 6}}, 1.0f);
    EXPECT_TRUE(copy.IsChanged());
    EXPECT_EQ(2u, copy.GetCount());

    ColorRectListT<float> list;
    list.SetChanged(false);
    list.Add({1, 2, 3, 4}, 0xFF102030u);
    EXPECT_TRUE(list.IsChanged());
    list.SetChanged(false);
    list.SetScale(2.0f, 0.5f);
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(0xFF102030u, list.GetColor(0));
    EXPECT_EQ(2.0f, list.GetScaleX());
}
} // namespace
