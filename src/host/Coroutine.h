#pragma once
// The one place that picks the coroutine header: the standard one on g++, the
// experimental one on em++ 3.1.6 (libc++ 13).
#if __has_include(<coroutine>)
#include <coroutine>
namespace host::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace host::coro
#else
#include <experimental/coroutine>
namespace host::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace host::coro
#endif
