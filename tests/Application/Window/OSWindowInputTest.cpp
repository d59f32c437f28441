// The window host's input translation, fed with the display library's own events pushed into a
// window of the offscreen driver: wheel steps of 120 with an accumulator per axis, key words with
// their side masks and values, the characters the display does not type, double clicks and
// dropped files.
#include "WindowHostTesting.h"

namespace
{
using namespace WindowTesting;

class OSWindowInputTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        SetVariable("SDL_VIDEODRIVER", "offscreen");
        MakeApplication(SkinText(0, 0, 400, 300));
        main = OpenMainWindow();
        ASSERT_NE(main, nullptr);
        probe = MainProbe();
        probe->SetNotFocusable(false);
        probe->SetFocus(true);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        WindowFixture::TearDown();
    }

    void Wheel(float x, float y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = main->GetNativeId();
        event.wheel.preciseX = x;
        event.wheel.preciseY = y;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = 20;
        event.wheel.mouseY = 20;
        SDL_PushEvent(&event);
        Pump();
    }
    void Key(bool pressed, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod, bool repeat = false)
    {
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = main->GetNativeId();
        event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
        Pump();
    }
    void Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = main->GetNativeId();
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
        Pump();
    }
    void Button(bool pressed, Uint8 clicks)
    {
        SDL_Event event{};
        event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = main->GetNativeId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = 30;
        event.button.y = 40;
        SDL_PushEvent(&event);
        Pump();
    }
    // The key words delivered since the last call, with their side masks and values.
    std::vector<NV::KeyCode> TakeKeys()
    {
        std::vector<NV::KeyCode> keys = std::move(probe->keys);
        probe->keys.clear();
        return keys;
    }

    NV::OSWindow* main = nullptr;
    LProbeControl* probe = nullptr;
};

std::vector<std::uint32_t> Words(const std::vector<NV::KeyCode>& keys)
{
    std::vector<std::uint32_t> words;
    for (const NV::KeyCode& key : keys)
        words.push_back(key.keyWord);
    return words;
}

TEST_F(OSWindowInputTest, WheelStepsOf120AreCountedPerAxisAndDispatchedOncePerEvent)
{
    struct Step
    {
        float x, y;
        std::vector<std::int32_t> directions;
    };
    const Step steps[] = {
        {0, 2.0f, {1}},          // 240: one call, nothing left over
        {0, 0.5f, {}},           // 60
        {0, 0.5f, {1}},          // 60 more: the step is complete
        {0, -130.0f / 120, {0}}, // -130: one step down, -10 left
        {0, 20.0f / 120, {}},    // 10 left
        {0, 110.0f / 120, {1}},  // 120: so 10 was left
        {0.5f, 0, {}},           // 60 to the right
        {0, 0.5f, {}},           // 60 up: the axes stay apart
        {0.5f, 0, {3}},          // 120 to the right
        {-1.0f, 0, {2}},         // left
    };
    for (const Step& step : steps)
    {
        probe->wheels.clear();
        Wheel(step.x, step.y);
        EXPECT_EQ(probe->wheels, step.directions) << step.x << " " << step.y;
    }
}

TEST_F(OSWindowInputTest, KeysBecomeKeyWordsWithSideMasksAndValues)
{
    Key(true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE);
    Key(true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, true);
    Key(false, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE);
    std::vector<NV::KeyCode> keys = TakeKeys();
    // Each press also types the Tab character, as the system the framework was written for does.
    ASSERT_EQ(Words(keys), (std::vector<std::uint32_t>{0x20090000, 9, 0x20090000, 9, 0x00090000}));
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_EQ(keys[2].value, 1) << "an auto-repeat";
    EXPECT_EQ(keys[4].value, 1) << "a release";

    Key(true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT);
    keys = TakeKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0].keyWord, 0x22090000u);
    EXPECT_EQ(keys[0].sideMask, 0x01u);

    // Ctrl+C: the key, then the control character 3 with the Ctrl bit.
    Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    EXPECT_EQ(Words(TakeKeys()), (std::vector<std::uint32_t>{0x21430000, 0x01000003}));
    // A key with Alt takes the system-key path as a key like any other (Alt+F3 here: Alt+F4 goes
    // to its binding, the window's close, before the focused control).
    Key(true, SDLK_F3, SDL_SCANCODE_F3, KMOD_LALT);
    EXPECT_EQ(Words(TakeKeys()), (std::vector<std::uint32_t>{0x24720000}));
}

TEST_F(OSWindowInputTest, TextArrivesAsCharactersUnlessAWindowsKeyOrAltIsHeld)
{
    SDL_SetModState(KMOD_LGUI);
    Text("a");
    SDL_SetModState(KMOD_LALT);
    Text("b");
    SDL_SetModState(KMOD_NONE);
    Text("c\xC3\xA9\xF0\x9D\x84\x9E");
    // U+1D11E is a pair of UTF-16 units, one character word each.
    EXPECT_EQ(Words(TakeKeys()), (std::vector<std::uint32_t>{'c', 0xE9, 0xD834, 0xDD1E}));
}

TEST_F(OSWindowInputTest, ADoubleClickReachesTheControlWithFlagsPressReleasePressRelease)
{
    Button(true, 1);
    Button(false, 1);
    Button(true, 2);
    Button(false, 2);
    std::vector<bool> flags;
    ASSERT_EQ(probe->presses.size(), 2u);
    ASSERT_EQ(probe->releases.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        flags.push_back(probe->presses[i]);
        flags.push_back(probe->releases[i]);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, true}));
}

TEST_F(OSWindowInputTest, DroppedFilesReachTheControlUnderThePointer)
{
    SDL_Event event{};
    event.drop.windowID = main->GetNativeId();
    event.type = SDL_DROPBEGIN;
    SDL_PushEvent(&event);
    for (const char* name : {"/tmp/first.syx", "/tmp/second.syx"})
    {
        event.type = SDL_DROPFILE;
        event.drop.file = SDL_strdup(name);
        SDL_PushEvent(&event);
    }
    event.type = SDL_DROPCOMPLETE;
    event.drop.file = nullptr;
    SDL_PushEvent(&event);
    Pump();
    EXPECT_EQ(probe->dropped, (std::vector<std::wstring>{L"/tmp/first.syx", L"/tmp/second.syx"}));
}
} // namespace
