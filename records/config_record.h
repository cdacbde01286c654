// The VARN.CFG record: 512 bytes stored exactly as they lie in memory.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace records {

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

inline constexpr std::size_t ConfigSize = 512;
inline constexpr std::uint8_t ConfigVersion = 4;
// What VARNCFG and varn-config say of a file that is shorter or of another
// version.
inline constexpr const char* OutdatedConfigText = "VARN.CFG is outdated.. Delete or upgrade..";

// logFlags bits; bits 2 to 7 belong to VARN and are kept as read.
inline constexpr std::uint8_t OpenedBySetup = 0x01;
inline constexpr std::uint8_t VerboseLog = 0x02;

// logFileStyle values.
inline constexpr std::uint8_t LogStyleFrontDoor = 0;
inline constexpr std::uint8_t LogStyleBinkley = 1;
inline constexpr std::uint8_t LogStyleQuickBbs = 2;
inline constexpr std::uint8_t LogStyleDBridge = 3;
inline constexpr int LogStyleCount = 4;
inline constexpr const char* LogFileStyleNames[LogStyleCount] = {"FrontDoor", "Binkley", "QuickBBS",
                                                                 "D'Bridge"};

// What the GEcho import puts into importPreset.
inline constexpr std::uint8_t ImportPresetAfterImport = 60;

// configAreatagWidth: 0 is auto-adjust, else MinAreatagWidth..MaxAreatagWidth.
inline constexpr std::uint8_t AutoAreatagWidth = 0;
inline constexpr std::uint8_t MinAreatagWidth = 18;
inline constexpr std::uint8_t MaxAreatagWidth = 50;

// Editors accept at most this many characters in each path field.
inline constexpr int PathMaxLength = 65;

inline constexpr std::size_t PaletteSize = 22;

#pragma pack(push, 1)
struct ConfigRecord {
  std::uint8_t recordVersion;
  std::uint8_t reserved1[89];
  char logFilePath[80];
  char gechoPath[66];
  char reportsPath[66];
  std::uint8_t reserved302[66];
  std::uint8_t keepSummaryLog;
  std::uint8_t logFlags;
  std::uint8_t importPreset;
  std::uint8_t logFileStyle;
  std::uint8_t palette[PaletteSize];  // in ColorRole order; byte 0 is the background character
  std::uint8_t configAreatagWidth;
  std::uint8_t reserved395[117];
};
#pragma pack(pop)

static_assert(sizeof(ConfigRecord) == ConfigSize);
static_assert(offsetof(ConfigRecord, recordVersion) == 0);
static_assert(offsetof(ConfigRecord, reserved1) == 1);
static_assert(offsetof(ConfigRecord, logFilePath) == 90);
static_assert(offsetof(ConfigRecord, gechoPath) == 170);
static_assert(offsetof(ConfigRecord, reportsPath) == 236);
static_assert(offsetof(ConfigRecord, reserved302) == 302);
static_assert(offsetof(ConfigRecord, keepSummaryLog) == 368);
static_assert(offsetof(ConfigRecord, logFlags) == 369);
static_assert(offsetof(ConfigRecord, importPreset) == 370);
static_assert(offsetof(ConfigRecord, logFileStyle) == 371);
static_assert(offsetof(ConfigRecord, palette) == 372);
static_assert(offsetof(ConfigRecord, configAreatagWidth) == 394);
static_assert(offsetof(ConfigRecord, reserved395) == 395);

inline constexpr std::size_t ConfigAreatagWidthOffset = offsetof(ConfigRecord, configAreatagWidth);

}  // namespace records
