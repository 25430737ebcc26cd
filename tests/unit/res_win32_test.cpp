// The program's Windows resources as a program linked with them finds them at run time: the
// icon against its source pictures (decoded by the system's own PNG codec), the About string,
// the version block, and what the system reads from the manifest.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "res_win32_pictures.h"
#include "resource.h"
#include "version.h"

namespace {

using Pixels = std::vector<std::uint8_t>;  // BGRA, top row first, straight alpha

// A null name gives the handle of the running executable, where the resources are linked in. It is
// not counted and needs no release.
HMODULE Self() {
    return GetModuleHandleW(nullptr);
}

// A PNG picture from this program's RCDATA, decoded by the Windows Imaging Component.
Pixels DecodePicture(int id, UINT& width, UINT& height) {
    // Stays empty unless every step succeeds; callers take an empty result as failure.
    Pixels pixels;
    HRSRC found = FindResourceW(Self(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr) return pixels;
    // Points straight into the loaded module, so the bytes stay valid while the program runs and
    // nothing has to be freed.
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(Self(), found)));
    const DWORD size = SizeofResource(Self(), found);

    // All start as null, so the cleanup below can tell which objects were created before a step
    // failed.
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    // Each step needs the object made by the one before, and the chain stops at the first failure.
    // COM must already be initialised on this thread. The stream reads the resource bytes in place
    // without copying them; the cast is there because the call takes a non-const pointer.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size)) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted)) &&
        SUCCEEDED(converted->GetSize(&width, &height))) {
        // Four bytes a pixel and no padding between rows: a 32 by 32 picture takes 4096 bytes.
        Pixels out(static_cast<std::size_t>(width) * height * 4);
        if (SUCCEEDED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.size()),
                                            out.data()))) {
            pixels = std::move(out);
        }
    }
    // Released in the reverse order of creation, on success and on failure alike.
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{converted, frame, decoder, stream, factory}) {
        if (object != nullptr) object->Release();
    }
    return pixels;
}

// The colour image of the program icon loaded at one size, as 32-bit BGRA.
Pixels IconPixels(int size, WORD& bitsPerPixel) {
    Pixels pixels;
    // Loaded without the shared flag, so this function owns the icon and has to destroy it.
    const auto icon = static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon == nullptr) return pixels;
    ICONINFO info{};
    // The system hands out fresh copies of the colour and mask bitmaps, which must be deleted
    // separately from the icon.
    if (GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        // Written only when the icon could be loaded; otherwise the caller's value stays.
        bitsPerPixel = bitmap.bmBitsPixel;
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = size;
        bmi.bmiHeader.biHeight = -size;  // top row first
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        Pixels out(static_cast<std::size_t>(size) * size * 4);
        HDC dc = GetDC(nullptr);
        // The return value is the number of rows copied, so anything but the full height counts as
        // a failure and leaves the result empty.
        if (GetDIBits(dc, info.hbmColor, 0, size, out.data(), &bmi, DIB_RGB_COLORS) == size) {
            pixels = std::move(out);
        }
        ReleaseDC(nullptr, dc);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return pixels;
}

#pragma pack(push, 2)
// One entry of the icon directory, 14 bytes long as stored. With default packing the compiler
// would pad it to 16, and the second entry would be read from the wrong place.
struct GroupIconEntry {  // GRPICONDIRENTRY
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

class ResourcesTest : public ::testing::Test {
protected:
    // The picture decoder needs COM, so it is started once for the whole suite and ended after its
    // last test.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(ResourcesTest, IconHoldsThirtyTwoAndSixteenPixelImagesAtThirtyTwoBits) {
    HRSRC group = FindResourceW(Self(), MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr);  // RT_GROUP_ICON
    // The directory starts with three 16-bit words: a reserved one, the type and the number of
    // images. The entries follow directly, at dir + 3.
    const auto* dir = static_cast<const WORD*>(LockResource(LoadResource(Self(), group)));
    ASSERT_EQ(dir[1], 1);  // an icon, not a cursor
    // Must stop the test on failure, because the code below reads two entries.
    ASSERT_EQ(dir[2], 2);
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(dir + 3);
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 32);
    EXPECT_EQ(entries[1].width, 16);
    EXPECT_EQ(entries[1].height, 16);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(entries[i].bitCount, 32);
}

TEST_F(ResourcesTest, IconImagesShowTheirSourcePicturesPixelForPixel) {
    // Checks each size against its own picture, so an image that was merely scaled from the other
    // size would not match.
    for (auto [size, picture] : {std::pair{32, IDR_PICTURE_32}, std::pair{16, IDR_PICTURE_16}}) {
        SCOPED_TRACE(size);
        UINT width = 0, height = 0;
        const Pixels expected = DecodePicture(picture, width, height);
        // An empty picture has to end the test here, or two failed loads would compare as equal.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(width, static_cast<UINT>(size));
        ASSERT_EQ(height, static_cast<UINT>(size));
        WORD bits = 0;
        const Pixels actual = IconPixels(size, bits);
        EXPECT_EQ(bits, 32);
        // All four channels are compared, alpha included, so even the hidden colour of transparent
        // pixels must match.
        EXPECT_EQ(actual, expected);
        // Not a blank square: the picture has transparent and opaque parts.
        bool transparent = false, opaque = false;
        // The alpha byte comes last in each group of four, so the walk starts at 3 and visits only
        // alpha values.
        for (std::size_t i = 3; i < expected.size(); i += 4) {
            transparent |= expected[i] == 0;
            opaque |= expected[i] == 255;
        }
        EXPECT_TRUE(transparent && opaque);
    }
}

TEST_F(ResourcesTest, AboutItemTextIsStringOneHundredAndOne) {
    wchar_t text[64] = {};
    // Returns the number of characters copied, or zero when there is no such string.
    ASSERT_GT(LoadStringW(Self(), IDS_ABOUTBOX, text, 64), 0);
    EXPECT_STREQ(text, L"&About Vantrel...");
}

// Reads the version block back from the executable file on disk, anew for each test, and looks up
// single values in it.
class VersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        DWORD ignored = 0;
        // Zero means the file has no version block, so there is nothing to size the buffer by.
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        ASSERT_GT(size, 0u);
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, m_block.data()));
    }
    // The value under `key`, or null.
    const void* Query(const wchar_t* key, UINT& length) {
        // On success this points into m_block, so it is valid only while that buffer lives
        // unchanged. The length is in bytes for the fixed part and the translation list, but in
        // characters for strings.
        void* value = nullptr;
        if (!VerQueryValueW(m_block.data(), key, &value, &length)) return nullptr;
        return value;
    }
    std::vector<BYTE> m_block;
};

TEST_F(VersionTest, FixedPartNamesVersionOneZeroZeroOneOfAWindowsProgram) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The project's version, four numbers of 16 bits each.
    const DWORD high = VANTREL_VERSION_MAJOR << 16 | VANTREL_VERSION_MINOR;
    const DWORD low = VANTREL_VERSION_PATCH << 16 | VANTREL_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
}

// The manifest takes effect: version 6 of the common controls, per-monitor DPI awareness (version
// 2 where the system has it) and the rights of whoever starts the program.
TEST(ManifestTest, BringsCommonControlsSixPerMonitorDpiAwarenessAndRunsAsInvoker) {
    // Type 24 is a manifest, and number 1 is where the system looks for that of an executable.
    ASSERT_NE(FindResourceW(Self(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr);

    // The controls' DLL comes from the side-by-side store, version 6. (Wine's reports 5.81 from
    // DllGetVersion in either copy, so the place it was loaded from tells.)
    ACTCTX_SECTION_KEYED_DATA redirection{};
    // The size has to be filled in first, or the lookup fails.
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &redirection));
    // The plain name goes through the redirection set up by the manifest, so the path read below
    // tells which copy was chosen.
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(comctl, path, MAX_PATH), 0u);
    std::wstring lower = path;
    // Put into lower case because the spelling of system paths varies while the searched texts are
    // fixed.
    for (wchar_t& c : lower) c = towlower(c);
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos)
        << std::string(lower.begin(), lower.end());
    // The folder name carries the assembly's name, its public key token and then its version, so
    // the text ends just after the major number.
    EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos);

    // What the system reads from it for DPI awareness (Wine treats every program as
    // per-monitor aware, so the effective awareness would tell nothing here) and the run level.
    const struct {
        const wchar_t* ns;
        const wchar_t* name;
        const wchar_t* value;
    } settings[] = {
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
         L"PerMonitorV2, PerMonitor"},
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
    };
    for (const auto& setting : settings) {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        // With no context given, the settings are read from the one in effect, which comes from
        // the program's own manifest.
        EXPECT_TRUE(
            QueryActCtxSettingsW(0, nullptr, setting.ns, setting.name, value, 64, &written));
        EXPECT_STREQ(value, setting.value);
    }
    HANDLE context = nullptr;
    // Adds a reference to the context, which the release at the end gives back.
    ASSERT_TRUE(GetCurrentActCtx(&context));
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level,
                             sizeof level, &written));
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    // Zero means the manifest does not ask for access to the windows of programs with higher
    // rights.
    EXPECT_EQ(level.UiAccess, 0u);
    ReleaseActCtx(context);
}

}  // namespace
