#include "Platform/Graphics/FontCatalog.h"

#include "Platform/DebugOutput.h"
#include "Platform/Graphics/DrawingLibraries.h"
#include "Platform/ThreadName.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace NV::Platform
{
namespace
{
struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { Drawing().FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* set) const { Drawing().FcObjectSetDestroy(set); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* set) const { Drawing().FcFontSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

void JoinAhead();

// A configuration of our own, loaded once and destroyed at exit: the library's default one
// stays untouched for other users, and nothing of it outlives the process's teardown.
class Configuration
{
public:
    Configuration() : mConfig(Drawing().FcInitLoadConfigAndFonts()) {}
    ~Configuration()
    {
        // Work done ahead after the load may still be asking it.
        JoinAhead();
        if (mConfig != nullptr)
            Drawing().FcConfigDestroy(mConfig);
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    FcConfig* Get() const { return mConfig; }

private:
    FcConfig* mConfig;
};

FcConfig* LoadedConfig()
{
    static const Configuration configuration;
    return configuration.Get();
}

// The configuration loaded ahead on a thread of its own (PrepareFontCatalogAhead), with the work
// that follows the load there; joined at the first question from another thread, or at exit when
// none came.
std::atomic<bool> gAheadStarted{false};
thread_local bool tOnAheadThread = false;

struct AheadLoad
{
    std::mutex lock;
    std::thread thread;
    void Join()
    {
        const std::lock_guard<std::mutex> held(lock);
        if (thread.joinable())
            thread.join();
    }
    ~AheadLoad()
    {
        Join();
        // A configuration made before this goes after it, and finds nothing to wait for.
        gAheadStarted.store(false);
    }
};

AheadLoad& Ahead()
{
    static AheadLoad ahead;
    return ahead;
}

void JoinAhead()
{
    if (gAheadStarted.load() && !tOnAheadThread)
        Ahead().Join();
}

FcConfig* Config()
{
    JoinAhead();
    return LoadedConfig();
}

// The first string of an element of every installed font that matches the pattern, each once,
// sorted.
std::vector<std::string> ListElement(FcPattern* pattern, const char* element)
{
    std::vector<std::string> values;
    FcConfig* config = Config();
    if (config == nullptr || pattern == nullptr)
        return values;
    ObjectSet objects(Drawing().FcObjectSetBuild(element, static_cast<char*>(nullptr)));
    if (!objects)
        return values;
    FontSet fonts(Drawing().FcFontList(config, pattern, objects.get()));
    if (!fonts)
        return values;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcChar8* value = nullptr;
        if (Drawing().FcPatternGetString(fonts->fonts[i], element, 0, &value) == FcResultMatch &&
            value != nullptr)
            values.emplace_back(reinterpret_cast<const char*>(value));
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The installed spelling of one family name, or empty when no font has it.
std::string InstalledSpelling(const FcChar8* family)
{
    Pattern pattern(Drawing().FcPatternCreate());
    if (!pattern || !Drawing().FcPatternAddString(pattern.get(), FC_FAMILY, family))
        return {};
    const std::vector<std::string> found = ListElement(pattern.get(), FC_FAMILY);
    if (found.empty())
        return {};
    // Fontconfig matches family names ignoring case and spaces; prefer the exact spelling.
    const std::string wanted(reinterpret_cast<const char*>(family));
    for (const std::string& name : found)
        if (name == wanted)
            return name;
    for (const std::string& name : found)
        if (Drawing().FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(name.c_str()), family) == 0)
            return name;
    return found.front();
}
} // namespace

std::vector<std::string> ListFontFamilies()
{
    Pattern all(Drawing().FcPatternCreate());
    return ListElement(all.get(), FC_FAMILY);
}

std::vector<std::string> ListFontFiles()
{
    Pattern all(Drawing().FcPatternCreate());
    return ListElement(all.get(), FC_FILE);
}

bool FindFontFace(const std::string& family, bool bold, bool italic, std::string& file, int& index)
{
    FcConfig* config = Config();
    if (family.empty() || config == nullptr)
        return false;
    Pattern pattern(Drawing().FcPatternCreate());
    const auto* name = reinterpret_cast<const FcChar8*>(family.c_str());
    if (!pattern || !Drawing().FcPatternAddString(pattern.get(), FC_FAMILY, name) ||
        !Drawing().FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) ||
        !Drawing().FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) ||
        !Drawing().FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return false;
    Drawing().FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(Drawing().FcFontMatch(config, pattern.get(), &result));
    if (!match)
        return false;
    // The match always names some font; only a face of the family itself counts.
    bool ofFamily = false;
    FcChar8* value = nullptr;
    for (int i = 0;
         !ofFamily && Drawing().FcPatternGetString(match.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        ofFamily = value != nullptr && Drawing().FcStrCmpIgnoreCase(value, name) == 0;
    FcChar8* path = nullptr;
    if (!ofFamily || Drawing().FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch ||
        path == nullptr)
        return false;
    int faceIndex = 0;
    if (Drawing().FcPatternGetInteger(match.get(), FC_INDEX, 0, &faceIndex) != FcResultMatch)
        faceIndex = 0;
    file = reinterpret_cast<const char*>(path);
    index = faceIndex;
    return true;
}

std::string FindInstalledFamily(const std::string& family)
{
    FcConfig* config = Config();
    if (family.empty() || config == nullptr)
        return {};
    Pattern pattern(Drawing().FcPatternCreate());
    if (!pattern || !Drawing().FcPatternAddString(pattern.get(), FC_FAMILY,
                                                  reinterpret_cast<const FcChar8*>(family.c_str())))
        return {};
    // Only the configuration's rules, not the defaults: the requested name keeps its strong
    // binding, metric aliases are bound "same" or strong, and the generic fallbacks that every
    // name receives are weak.
    if (!Drawing().FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return {};
    for (int i = 0;; ++i)
    {
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        if (Drawing().FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) != FcResultMatch)
            break;
        if (value.type != FcTypeString || binding == FcValueBindingWeak)
            continue;
        std::string installed = InstalledSpelling(value.u.s);
        if (!installed.empty())
            return installed;
    }
    return {};
}

std::string MatchFamily(const std::string& name)
{
    FcConfig* config = Config();
    if (name.empty() || config == nullptr)
        return {};
    Pattern pattern(Drawing().FcPatternCreate());
    if (!pattern ||
        !Drawing().FcPatternAddString(pattern.get(), FC_FAMILY,
                                      reinterpret_cast<const FcChar8*>(name.c_str())) ||
        !Drawing().FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return {};
    Drawing().FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(Drawing().FcFontMatch(config, pattern.get(), &result));
    FcChar8* family = nullptr;
    if (!match || Drawing().FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        family == nullptr)
        return {};
    return reinterpret_cast<const char*>(family);
}
void WaitForFontCatalogAhead()
{
    JoinAhead();
}

void PrepareFontCatalogAhead(std::function<void()> afterLoad)
{
    AheadLoad& ahead = Ahead();
    const std::lock_guard<std::mutex> held(ahead.lock);
    if (ahead.thread.joinable())
        return;
    try
    {
        ahead.thread = std::thread(
            [afterLoad = std::move(afterLoad)]
            {
                tOnAheadThread = true;
                SetCurrentThreadName("FontConfigLoad");
                // An exception leaving a thread ends the process: report it and end the thread;
                // whatever it left undone is done at the first question that needs it.
                try
                {
                    LoadedConfig();
                    if (afterLoad)
                        afterLoad();
                }
                catch (...)
                {
                    WriteCaughtException("the font catalogue's load ahead");
                }
            });
        gAheadStarted.store(true);
    }
    catch (const std::system_error&)
    {
        // No thread for it: the first question loads the configuration (and nothing is done
        // ahead).
    }
}
} // namespace NV::Platform
