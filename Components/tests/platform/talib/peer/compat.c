// A node addon loaded beside the reference module in the same process: the module sets no
// compatibility mode, so this calls the setter its native library exports.
//   require(addon)(path of the module's native library, mode) answers the setter's result, -1 when the
//   library is not loaded or has no setter.
#include <dlfcn.h>
#include <node_api.h>

static napi_value SetCompatibility(napi_env env, napi_callback_info info) {
    size_t argc = 2;
    napi_value args[2];
    char path[4096] = "";
    size_t length = 0;
    int32_t mode = 0;
    napi_value result;
    napi_get_cb_info(env, info, &argc, args, NULL, NULL);
    napi_get_value_string_utf8(env, args[0], path, sizeof path, &length);
    napi_get_value_int32(env, args[1], &mode);
    void* library = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    int (*set)(int) = library != NULL ? (int (*)(int))dlsym(library, "TA_SetCompatibility") : NULL;
    napi_create_int32(env, set != NULL ? set(mode) : -1, &result);
    if (library != NULL) dlclose(library);
    return result;
}

NAPI_MODULE_INIT() {
    napi_value function;
    napi_create_function(env, "setCompatibility", NAPI_AUTO_LENGTH, SetCompatibility, NULL, &function);
    return function;
}
