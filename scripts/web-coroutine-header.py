#!/usr/bin/env python3
"""Prints libc++'s <experimental/coroutine> moved into namespace std, as <coroutine>.

Debian's emscripten ships libc++ 13, whose coroutine support is the
experimental header only; its compiler (clang 14) finds the types in std.
"""
import sys

text = open(sys.argv[1]).read()
# Keep the types only: the trailing hash specialisation names the old namespace.
end = "_LIBCPP_END_NAMESPACE_EXPERIMENTAL_COROUTINES"
text = text[: text.index(end) + len(end)] + "\n\n#endif\n#endif\n"
for old, new in [
    ("_LIBCPP_EXPERIMENTAL_COROUTINE", "_GLOOP_WEB_COROUTINE"),
    ("_LIBCPP_BEGIN_NAMESPACE_EXPERIMENTAL_COROUTINES", "_LIBCPP_BEGIN_NAMESPACE_STD"),
    ("_LIBCPP_END_NAMESPACE_EXPERIMENTAL_COROUTINES", "_LIBCPP_END_NAMESPACE_STD"),
    # The library decides from the coroutines TS macro, which C++20 mode does not set.
    ("_LIBCPP_HAS_NO_COROUTINES", "_GLOOP_WEB_NO_COROUTINES"),
]:
    text = text.replace(old, new)
sys.stdout.write(text)
