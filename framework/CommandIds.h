#pragma once

// Command identifiers of KVZSet's menus, toolbar and pages. The numbers are
// those of the program's resources: the string table keeps a command's prompt
// under the same id, and the stored toolbar layout lists buttons by them.
namespace cmd {

// Framework commands.
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
// The recent-file entries of the File menu, the first listed first.
constexpr int FileMruFirst = 57616;
constexpr int AppAbout = 57664;
constexpr int AppExit = 57665;

// Relay access and documents.
constexpr int Read = 2826;
constexpr int Write = 2827;
constexpr int Connect = 2828;
constexpr int Disconnect = 2829;
constexpr int CommOption = 2831;
constexpr int Report = 2832;

// Views opened through the document template.
constexpr int EventView = 2830;
constexpr int WaveformView = 2833;
constexpr int MonitorView = 2834;
constexpr int SettingView = 2835;
constexpr int DataLoggerView = 2854;
constexpr int CalibrationView = 3132;
constexpr int FaultView = 3134;
constexpr int ProductionView = 40018;
constexpr int ProductionTovbView = 40001;
// The production-view entry of the menu, enabled by its own rule.
constexpr int ProductionMenu = 2849;

// Language.
constexpr int LanguageEnglish = 2836;
constexpr int LanguageTurkish = 2837;
constexpr int AutoLanguage = 40010;

// Main frame.
constexpr int AddressCombo = 2845;
constexpr int AddressPlaceholder = 2846;  // toolbar slot the combo replaces
constexpr int MonitorBar = 2847;
constexpr int ClearLog = 2848;
constexpr int Ondrix = 3208;
constexpr int RevisionHistory = 40005;
constexpr int CopySetting = 40011;
constexpr int FactorySetup = 40013;

// Relay commands (registers 500 to 511).
constexpr int Cb1Open = 2751;
constexpr int Cb1Close = 2752;
constexpr int Cb2Open = 2855;
constexpr int Cb2Close = 2856;
constexpr int ResetAnnunciator = 2024;
constexpr int ThermalClear = 2028;
constexpr int ActiveGroup1 = 40006;
constexpr int ActiveGroup2 = 40007;
constexpr int ActiveGroup3 = 40008;
constexpr int ActiveGroup4 = 40009;

} // namespace cmd
