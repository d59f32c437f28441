#pragma once
// Forward declarations of the smart pointers, for headers that only name them.
namespace NV
{
class LRefCountedObject;
template <class T, class P = T*>
class ConstRCPtr;
template <class T, class P = T*>
class RCPtr;
} // namespace NV
