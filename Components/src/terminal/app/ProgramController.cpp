#include "terminal/app/ProgramController.h"

#include <atomic>

#include "terminal/app/Strings.h"

namespace app {
namespace {

std::atomic<IProgramController*> g_controller{nullptr};
std::atomic<PostMessageFunction> g_post{nullptr};

}  // namespace

IProgramController* GetProgramController() { return g_controller.load(); }
void SetProgramController(IProgramController* controller) { g_controller.store(controller); }

void SetPostMessageFunction(PostMessageFunction post) { g_post.store(post); }

BOOL PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const PostMessageFunction post = g_post.load();
    return post ? post(window, message, wParam, lParam) : FALSE;
}

std::string LoadText(UINT id) {
    if (const IProgramController* controller = GetProgramController())
        return controller->LoadResourceText(id);
    return LoadProgramString(id);
}

}  // namespace app
