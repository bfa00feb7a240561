// Linked into every executable of a sanitizer build (QUINTARA_SANITIZE), so that the tests and the
// programs they start need no environment of their own.

// The font configuration the system library builds once and keeps for the life of the process,
// and the message-bus connection the audio and display libraries keep the same way.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

// Quiet about what was suppressed: the programs' error output is part of what the tests check.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}
