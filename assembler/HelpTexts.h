#pragma once

namespace LibAsm {

// The help texts of -h (first) and +h (first and second), English and Japanese (UTF-8).
extern const char *const helpTextEnglish1;
extern const char *const helpTextEnglish2;
extern const char *const helpTextJapanese1;
extern const char *const helpTextJapanese2;

} // namespace LibAsm
