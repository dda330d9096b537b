#pragma once
// The eight component files the main program needs, in the order of every
// pass, of the ini keys and of the report lines. The names are spelled exactly
// as the ini keys and the report show them.

#include <QString>

#include <array>

namespace tollisk {

struct Component {
    const char *fileName;
    bool registered;  // false: copied only, never registered
};

inline constexpr std::array<Component, 8> kComponents{{
    {"MSBIND.DLL", true},
    {"todg7.ocx", true},
    {"Todgub7.DLL", true},
    {"MSCOMCTL.OCX", true},
    {"MSStdFmt.Dll", true},
    {"scrrun.dll", true},
    {"MSVCRT.dll", false},
    {"tdbgpp7.DLL", false},
}};

// "OCX" when the name ends in ocx (any case), "DLL" otherwise.
QString componentKind(const QString &fileName);

// Folder names and the ini section and keys, kept in one place.
inline constexpr char kComponentFolder[] = "Vornocx";
inline constexpr char kIniFileName[] = "Dunmarsk.ini";
inline constexpr char kMainProgramName[] = "pravik";
inline constexpr char kIniSection[] = "OCXreg";
inline QString iniSection() { return QString::fromLatin1(kIniSection); }
inline constexpr char kKeySetup[] = "Setup";
inline constexpr char kKeyFromMain[] = "FromMain";
inline constexpr char kKeyOcxOk[] = "ocxOK";

} // namespace tollisk
