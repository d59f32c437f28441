#include "SkinEditor/LEditorControl.h"

#include <string_view>

namespace NV::EditorControl
{
ControlRCPtr FindOnPath(LControl& control, const StringT<wchar_t, char>& path)
{
    const std::wstring_view text(path.GetBuffer(), static_cast<std::size_t>(path.GetLength()));
    if (text.empty())
        return ControlRCPtr();
    ControlRCPtr current(&control);
    std::size_t start = 0;
    while (current)
    {
        const std::size_t end = text.find(L'/', start);
        const std::wstring_view name = text.substr(start, end == std::wstring_view::npos ? end : end - start);
        current = current->FindChild(StringT<wchar_t, char>(std::wstring(name).c_str()));
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    return current;
}

void ThrowChildNotFound(const std::type_info& editorClass)
{
    ThrowRuntimeError(ErrorText(kNullPointer, "Child Control Not Found",
                                Platform::TypeName(editorClass) + "::FindChildOnPath", kSource, __LINE__));
}
} // namespace NV::EditorControl
