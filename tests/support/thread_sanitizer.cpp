// libstdc++ counts an exception's owners in code that is not instrumented. So the sanitizer cannot see that the last
// owner, which destroys the exception, comes after every reader on another thread.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
  return "race:std::__exception_ptr::exception_ptr::_M_release\n";
}
