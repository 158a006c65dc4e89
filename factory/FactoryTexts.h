/*
 * Holds the wording of the factory views as UTF-8 literals, which t turns into a QString where
 * they are shown. Some are whole messages, others are pieces that callers join to a name or fill
 * through arg.
 */
#pragma once

#include <QString>

// The factory views' own texts. They are built in, not taken from the
// string table, and shown the same in every language.
namespace factory::text {

inline QString t(const char* utf8) { return QString::fromUtf8(utf8); }

// Measuring.
inline const char* const kStartMeasuring = "계측 시작";
inline const char* const kStopMeasuring = "계측 중지";
inline const char* const kStartMeasuringForm = "계측시작";
inline const char* const kMeasureUploadFail = "계측값 업로드 실패";
inline const char* const kLedUploadFail = "LED 상태 업로드 실패";
inline const char* const kCalFactorUploadFail = "CAL Factor 업로드 실패";
inline const char* const kCounterUploadFail = "카운터 업로드 실패";

// Calibration.
inline const char* const kFailedSuffix = " 실패";
// The leading space separates the suffix from the calibration name it is joined to directly.
inline const char* const kSucceededSuffix = " 성공";
// Has no leading space, because the phase names put before it end in one.
inline const char* const kPhaseError = "Calibration Error : 위상이 5도 이상 벌어짐";
inline const char* const kCalibrationFailSuffix = " Calibration Fail";
inline const char* const kReferenceRefused = "기준값 오류";

// Production run.
inline const char* const kPassed = "완료";
inline const char* const kFailed = "에러";
// The %1 is filled by QString::arg and must survive an edit of the wording, or the count is lost.
inline const char* const kPassCount = "완료 : %1";
inline const char* const kFailCount = "에러 : %1";
inline const char* const kSeconds = "%1초";
inline const char* const kDurationForm = "0분 0초";
inline const char* const kLcdLedCheck = "LCD/LED 확인 검사";
inline const char* const kWaveCheck = "파형 확인 검사";
inline const char* const kEventCheck = "이벤트 확인 검사";
inline const char* const kShipping = "출하 설정";
inline const char* const kCbClear = "CB 카운터 지움";
inline const char* const kCbClearFail = "CB 카운터 지움 실패";
// Shown in the message box, while kCbClearFail goes to the log; the two differ in spacing.
inline const char* const kCbClearFailBox = "CB 카운터 지움  실패";
inline const char* const kCbReadFail = "CB 카운터 읽기 실패";
inline const char* const kCbClearDone = "CB 카운터 지움 완료";
inline const char* const kWaveEraseStart = "고장파형 지움 시작";
inline const char* const kWaveEraseDone = "고장파형 지움 완료";
inline const char* const kLedResetDone = "LED 초기화 완료";
inline const char* const kEventEraseStart = "이벤트 지움 시작";
inline const char* const kEventEraseDone = "이벤트 지움 완료";
inline const char* const kCommStart = "통신 설정 시작";
inline const char* const kCommDone = "통신 설정 완료";
inline const char* const kNoSettingFile = "셋팅 파일을 선택하지 않았습니다.";
// StepComm logs this spelling and puts kNoSettingFile in its box, so the two are not
// interchangeable.
inline const char* const kNoSettingFileComm = "세팅 파일을 선택하지 않았습니다.";
inline const char* const kSettingFileOpenFail = "셋팅 파일 열기 실패.";
// The box wording without the full stop that the logged kSettingFileOpenFail carries.
inline const char* const kSettingFileOpenFailBox = "셋팅 파일 열기 실패";
inline const char* const kSettingFileDone = "셋팅 파일 다운로드 완료";
inline const char* const kSelectFile = "파일을 선택하세요.";
inline const char* const kNoFileSelected = "파일이 선택 안됨!";

} // namespace factory::text
