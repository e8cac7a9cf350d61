// Under LeakSanitizer: fontconfig keeps the configuration it parses for the life of the process
// (cairo loads it with the first label drawn), and nobody in a host may free it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
