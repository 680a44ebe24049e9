#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineScheduler;

// Anything whose member functions may be timed routines; a routine dies with its host.
class RoutineHost {
public:
    virtual ~RoutineHost() = default;
    // A process-wide id that is never reused, so a dead host can never be mistaken for a new one.
    virtual std::uint64_t routineHostId() const = 0;
};

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;             // length of a timed wait
    double startedAt = 0.0;           // clock reading when the wait began
    std::uint64_t startedFrame = 0;   // frame in which the wait began; never resumes in that frame
    std::function<bool()> condition;  // for Until
};

namespace detail {
// Shared by a routine and every routine it awaits: which coroutine to resume next, and why it waits.
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    std::exception_ptr error;  // what escaped a routine of this chain; the scheduler hands it on
};
}  // namespace detail

// A timed routine: a coroutine started on a component, resumed once per frame when its wait is over.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineState ownState;               // used while this routine is the outermost one
        detail::RoutineState* root = &ownState;      // state of the outermost routine
        std::coroutine_handle<> continuation;        // the routine awaiting this one, if any
        std::uint64_t hostId = 0;                    // component whose method this is (0 for free routines)

        promise_type() = default;
        // Member-function routines learn their component, so they end if it is destroyed.
        template <class Self, class... Args>
            requires std::derived_from<std::remove_cvref_t<Self>, RoutineHost>
        explicit promise_type(Self& self, Args&&...) : hostId(self.routineHostId()) {}

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                // A routine that failed takes the routines awaiting it down with it.
                if (p.continuation && !p.root->error) {
                    p.root->leaf = p.continuation;
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // An error escaping a routine ends the whole chain; the scheduler rethrows it to whoever runs
        // the frame, so it reaches the same report as an error at start-up instead of terminating.
        void unhandled_exception() noexcept { root->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }  // holds a coroutine not yet handed on
    Handle release() { return std::exchange(handle_, {}); }     // hands the coroutine to a scheduler

    // Awaiting a routine runs it inside this one; the awaiting routine goes on when it returns.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Routine child;
            bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
                promise_type& c = child.handle_.promise();
                c.root = parent.promise().root;
                c.continuation = parent;
                c.root->leaf = child.handle_;
                return child.handle_;
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{std::move(*this)};
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
// Suspends the routine with the given wait; the scheduler fills in when it began.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        suspendInto(*h.promise().root, h, std::move(wait));
    }
    void await_resume() const noexcept {}
    static void suspendInto(RoutineState& state, std::coroutine_handle<> h, RoutineWait wait);
};
}  // namespace detail

// Resumes on the first frame at which `s` seconds of game time have passed.
detail::WaitAwaiter seconds(float s);
// Resumes on the first frame at which `s` seconds of real (unscaled, unpaused) time have passed.
detail::WaitAwaiter realSeconds(float s);
// Resumes on the next frame.
detail::WaitAwaiter nextFrame();
// Resumes on the first later frame at which `condition` holds; checked once per frame.
detail::WaitAwaiter until(std::function<bool()> condition);

}  // namespace engine
