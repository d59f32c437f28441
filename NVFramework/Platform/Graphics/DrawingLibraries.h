/*
 * Declares the function table through which the drawing layer calls the four libraries, and the
 * accessor that loads it. Four X-macro lists name the functions of each library. DrawingFunctions
 * expands them into members, and LoadAll in the source file expands the same lists into dlsym
 * lookups, so a name added to a list gets both its member and its lookup. gLoaded and gFunctions
 * are shared by Drawing() and Load(): the first tells whether the second is complete.
 */
#pragma once
// The drawing libraries' functions (Cairo, pixman, FreeType and fontconfig), for the drawing
// layer's own sources. The program is not linked against them but loads them at the first call of
// Drawing(): with what they need in turn (the X client libraries, PNG, compression) they were 20
// of the 31 libraries loaded before main, all of them ahead of the MIDI connection that a run
// opens first, while the first drawing comes only after the device has been looked for. A
// library's load holds back every thread the process starts meanwhile, so a run asks for them
// once the threads of its start-up are running.
//
// Calls go through the table by the headers' own names and types: Drawing().cairo_create(...).
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <pixman.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <atomic>

namespace NV::Platform
{
// Cairo's functions, given one by one to the macro X. To call a new Cairo function, add its name
// here. It must be declared by the headers included above, because the member's type is taken from
// that declaration. The library must also export it, or the process ends at load. Each line but
// the last ends in a backslash to continue the macro. The names are looked up in libcairo's
// handle.
#define NV_CAIRO_FUNCTIONS(X)                                                                                \
    X(cairo_clip)                                                                                            \
    X(cairo_close_path)                                                                                      \
    X(cairo_create)                                                                                          \
    X(cairo_destroy)                                                                                         \
    X(cairo_fill)                                                                                            \
    X(cairo_font_face_destroy)                                                                               \
    X(cairo_font_face_status)                                                                                \
    X(cairo_font_options_create)                                                                             \
    X(cairo_font_options_destroy)                                                                            \
    X(cairo_font_options_set_antialias)                                                                      \
    X(cairo_font_options_set_hint_metrics)                                                                   \
    X(cairo_font_options_set_hint_style)                                                                     \
    X(cairo_ft_font_face_create_for_pattern)                                                                 \
    X(cairo_get_matrix)                                                                                      \
    X(cairo_get_source)                                                                                      \
    X(cairo_identity_matrix)                                                                                 \
    X(cairo_image_surface_create)                                                                            \
    X(cairo_image_surface_create_for_data)                                                                   \
    X(cairo_image_surface_create_from_png_stream)                                                            \
    X(cairo_image_surface_get_data)                                                                          \
    X(cairo_image_surface_get_format)                                                                        \
    X(cairo_image_surface_get_height)                                                                        \
    X(cairo_image_surface_get_stride)                                                                        \
    X(cairo_image_surface_get_width)                                                                         \
    X(cairo_line_to)                                                                                         \
    X(cairo_matrix_init)                                                                                     \
    X(cairo_matrix_init_translate)                                                                           \
    X(cairo_matrix_scale)                                                                                    \
    X(cairo_matrix_translate)                                                                                \
    X(cairo_move_to)                                                                                         \
    X(cairo_paint)                                                                                           \
    X(cairo_pattern_add_color_stop_rgba)                                                                     \
    X(cairo_pattern_create_for_surface)                                                                      \
    X(cairo_pattern_create_linear)                                                                           \
    X(cairo_pattern_create_rgba)                                                                             \
    X(cairo_pattern_destroy)                                                                                 \
    X(cairo_pattern_set_extend)                                                                              \
    X(cairo_pattern_set_filter)                                                                              \
    X(cairo_pattern_set_matrix)                                                                              \
    X(cairo_pattern_status)                                                                                  \
    X(cairo_rectangle)                                                                                       \
    X(cairo_restore)                                                                                         \
    X(cairo_save)                                                                                            \
    X(cairo_set_antialias)                                                                                   \
    X(cairo_set_fill_rule)                                                                                   \
    X(cairo_set_font_face)                                                                                   \
    X(cairo_set_font_options)                                                                                \
    X(cairo_set_font_size)                                                                                   \
    X(cairo_set_line_width)                                                                                  \
    X(cairo_set_matrix)                                                                                      \
    X(cairo_set_operator)                                                                                    \
    X(cairo_set_source)                                                                                      \
    X(cairo_set_source_rgba)                                                                                 \
    X(cairo_set_source_surface)                                                                              \
    X(cairo_show_glyphs)                                                                                     \
    X(cairo_status)                                                                                          \
    X(cairo_stroke)                                                                                          \
    X(cairo_surface_destroy)                                                                                 \
    X(cairo_surface_flush)                                                                                   \
    X(cairo_surface_mark_dirty)                                                                              \
    X(cairo_surface_mark_dirty_rectangle)                                                                    \
    X(cairo_surface_reference)                                                                               \
    X(cairo_surface_set_mime_data)                                                                           \
    X(cairo_surface_set_user_data)                                                                           \
    X(cairo_surface_status)                                                                                  \
    X(cairo_surface_write_to_png_stream)
// Pixman's functions: images and regions for compositing outside Cairo (PixmanView and
// BlendRegions use them). They are looked up in libpixman's handle, so a pixman name belongs in
// this list and not in Cairo's, even though Cairo uses pixman itself.
#define NV_PIXMAN_FUNCTIONS(X)                                                                               \
    X(pixman_image_composite32)                                                                              \
    X(pixman_image_create_bits)                                                                              \
    X(pixman_image_set_clip_region32)                                                                        \
    X(pixman_image_unref)                                                                                    \
    X(pixman_region32_fini)                                                                                  \
    X(pixman_region32_init)                                                                                  \
    X(pixman_region32_init_rect)                                                                             \
    X(pixman_region32_init_rects)                                                                            \
    X(pixman_region32_intersect)                                                                             \
    X(pixman_region32_n_rects)                                                                               \
    X(pixman_region32_not_empty)                                                                             \
    X(pixman_region32_translate)
// FreeType's functions, looked up in libfreetype's handle. Their declarations come from the
// headers that the FT_* macros in the includes above name, so a function from another FreeType
// header needs that header's macro added there as well.
#define NV_FREETYPE_FUNCTIONS(X)                                                                             \
    X(FT_Done_Face)                                                                                          \
    X(FT_Get_Advance)                                                                                        \
    X(FT_Get_Char_Index)                                                                                     \
    X(FT_Get_Sfnt_Table)                                                                                     \
    X(FT_Init_FreeType)                                                                                      \
    X(FT_New_Face)
// Fontconfig's functions, looked up in libfontconfig's handle. The same rule holds for every list:
// a name must be declared by an included header and exported by the library whose handle it is
// looked up in.
#define NV_FONTCONFIG_FUNCTIONS(X)                                                                           \
    X(FcConfigDestroy)                                                                                       \
    X(FcConfigSubstitute)                                                                                    \
    X(FcDefaultSubstitute)                                                                                   \
    X(FcFontList)                                                                                            \
    X(FcFontMatch)                                                                                           \
    X(FcFontSetDestroy)                                                                                      \
    X(FcInitLoadConfigAndFonts)                                                                              \
    X(FcObjectSetBuild)                                                                                      \
    X(FcObjectSetDestroy)                                                                                    \
    X(FcPatternAddInteger)                                                                                   \
    X(FcPatternAddString)                                                                                    \
    X(FcPatternCreate)                                                                                       \
    X(FcPatternDestroy)                                                                                      \
    X(FcPatternGetInteger)                                                                                   \
    X(FcPatternGetString)                                                                                    \
    X(FcPatternGetWithBinding)                                                                               \
    X(FcStrCmpIgnoreCase)

// One pointer member for each listed name, with the same name and type as the library's
// declaration, so a call reads like the library's own: Drawing().FcFontMatch(...). All members are
// null until LoadAll fills them. After that, none is null, since a failed lookup ends the process.
struct DrawingFunctions
{
// &::name looks in the global scope, so it finds the library's declaration and not the member
// being declared. decltype of that gives the exact pointer type, so a call with wrong arguments
// fails to compile instead of failing at run time.
#define NV_DRAWING_FUNCTION(name) decltype(&::name) name = nullptr;
    // Expands each list in turn. Member order follows the lists but matters to nothing, since
    // every member is reached by name.
    NV_CAIRO_FUNCTIONS(NV_DRAWING_FUNCTION)
    NV_PIXMAN_FUNCTIONS(NV_DRAWING_FUNCTION)
    NV_FREETYPE_FUNCTIONS(NV_DRAWING_FUNCTION)
    NV_FONTCONFIG_FUNCTIONS(NV_DRAWING_FUNCTION)
#undef NV_DRAWING_FUNCTION
};

namespace DrawingLibrariesDetail
{
// Defined in the source file. Written once, with release order, by Load(), and read with acquire
// order by Drawing().
extern std::atomic<bool> gLoaded;
// The one table. It is written only inside Load()'s call_once, before gLoaded is set, and only
// read after that.
extern DrawingFunctions gFunctions;
// Loads the libraries on its first call. Every call returns gFunctions, and concurrent first
// callers block until the single load has finished.
const DrawingFunctions& Load();
} // namespace DrawingLibrariesDetail

// The loaded libraries' functions, every one of them present. A library that cannot be loaded
// ends the process as the dynamic loader does for a missing library: its message on standard
// error and status 127. Once loaded, a call costs one load of a flag: drawings make hundreds.
[[nodiscard]] inline const DrawingFunctions& Drawing()
{
    // The common path, taken once loading is done: one acquire load and no lock. If the acquire
    // were relaxed, a thread could see true before it sees the pointers that LoadAll stored.
    if (DrawingLibrariesDetail::gLoaded.load(std::memory_order_acquire)) [[likely]]
        return DrawingLibrariesDetail::gFunctions;
    // The first calls, from any thread, end here; call_once makes every one of them wait for the
    // same single load and then return the filled table.
    return DrawingLibrariesDetail::Load();
}
} // namespace NV::Platform
