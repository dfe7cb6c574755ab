#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace velmora {

class CVELMORAView;
class CVELMORADoc;
class FrameworkDocument;
class CMainFrame;
class CVELMORAApp;

// The objects a command is offered to, in the order they are asked.
enum class CommandTarget { View, Document, DocumentBase, Frame, Application };

struct CommandTargets {
    CVELMORAView* view = nullptr;
    CVELMORADoc* document = nullptr;
    FrameworkDocument* documentBase = nullptr;  // the framework's part of the document
    CMainFrame* frame = nullptr;
    CVELMORAApp* application = nullptr;
};

struct CommandHandler {
    CommandTarget target;
    void (*invoke)(const CommandTargets& targets, int32_t id);
};

// One line of the routing table: the commands firstId..lastId go to `handler`.
struct CommandRoute {
    int32_t firstId;
    int32_t lastId;
    CommandHandler handler;
};

namespace detail {

template <typename Member>
struct MemberOf;
template <typename Class>
struct MemberOf<void (Class::*)()> {
    using Type = Class;
};
template <typename Class>
struct MemberOf<void (Class::*)(int32_t)> {
    using Type = Class;
};

template <typename Class>
constexpr CommandTarget TargetOf() {
    if constexpr (std::is_same_v<Class, CVELMORAView>) {
        return CommandTarget::View;
    } else if constexpr (std::is_same_v<Class, CVELMORADoc>) {
        return CommandTarget::Document;
    } else if constexpr (std::is_same_v<Class, FrameworkDocument>) {
        return CommandTarget::DocumentBase;
    } else if constexpr (std::is_same_v<Class, CMainFrame>) {
        return CommandTarget::Frame;
    } else {
        static_assert(std::is_same_v<Class, CVELMORAApp>, "no command target of this class");
        return CommandTarget::Application;
    }
}

template <typename Class>
Class& ObjectOf(const CommandTargets& targets) {
    if constexpr (std::is_same_v<Class, CVELMORAView>) {
        return *targets.view;
    } else if constexpr (std::is_same_v<Class, CVELMORADoc>) {
        return *targets.document;
    } else if constexpr (std::is_same_v<Class, FrameworkDocument>) {
        return *targets.documentBase;
    } else if constexpr (std::is_same_v<Class, CMainFrame>) {
        return *targets.frame;
    } else {
        return *targets.application;
    }
}

template <auto Member>
void Invoke(const CommandTargets& targets, int32_t id) {
    using Class = typename MemberOf<decltype(Member)>::Type;
    if constexpr (std::is_invocable_v<decltype(Member), Class&, int32_t>) {
        (ObjectOf<Class>(targets).*Member)(id);
    } else {
        static_cast<void>(id);
        (ObjectOf<Class>(targets).*Member)();
    }
}

}  // namespace detail

// The handler `Member` (a member function taking nothing, or the command id for a range),
// asked on the object of its own class.
template <auto Member>
inline constexpr CommandHandler Handle{
    detail::TargetOf<typename detail::MemberOf<decltype(Member)>::Type>(), &detail::Invoke<Member>};

// The program's routing table.
std::span<const CommandRoute> CommandRoutes();

// Offers a command to the view, then the document, then the frame, then the application;
// the first object whose lines list the id handles it. Table order decides only between
// lines of the same object.
class CommandRouter {
  public:
    CommandRouter(std::span<const CommandRoute> routes, const CommandTargets& targets)
        : m_routes(routes), m_targets(targets) {}

    // False, doing nothing, when no object handles `id`.
    bool Route(int32_t id) const;
    // Commands nobody handles are shown disabled.
    bool HasHandler(int32_t id) const { return Find(id) != nullptr; }

  private:
    const CommandRoute* Find(int32_t id) const;

    std::span<const CommandRoute> m_routes;
    const CommandTargets& m_targets;
};

}  // namespace velmora
