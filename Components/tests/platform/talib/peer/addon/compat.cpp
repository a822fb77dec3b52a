// A node addon loaded beside the reference module in the same process, for what the module does not
// offer: it sets no compatibility mode and describes a function without its flags, ranges, lists and
// precisions. Both come from the native library the module loaded, through the functions it exports;
// the records are read with our own declarations of them.
//   require(addon).setCompatibility(path of the module's native library, mode) answers the setter's
//   result, -1 when the library is not loaded or has no setter.
//   require(addon).describe(path, function name) answers the function's records as a JSON text, or an
//   empty text when the library does not know the name.
//   require(addon).lookback(path, function name, [optional inputs]) answers the look-back the library
//   gives with those optional inputs (by index, integers and reals alike as numbers), or null when
//   the library cannot be asked.
#include <dlfcn.h>
#include <node_api.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/talib/Abstract.h"

namespace {

// The library the module loaded, for the life of one call.
class Library {
public:
    explicit Library(const char* path) : m_handle(dlopen(path, RTLD_LAZY | RTLD_NOLOAD)) {}
    ~Library() {
        if (m_handle) dlclose(m_handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // The library's export of the name, typed as our declaration of it; null when absent.
    template <class Function>
    Function* Find(const char* name, Function*) const {
        return m_handle ? reinterpret_cast<Function*>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};

#define FIND(library, name) (library).Find(#name, &name)

std::string Quoted(const char* text) {
    std::string s = "\"";
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '"' || *c == '\\') s += '\\';
        if (static_cast<unsigned char>(*c) < 0x20) continue;
        s += *c;
    }
    return s + "\"";
}

std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string Field(const char* name, const std::string& value) { return Quoted(name) + ":" + value; }

// A list's values with their names.
template <class List>
std::string Entries(const List& list) {
    std::string s = "[";
    for (unsigned int i = 0; i < list.nbElement; ++i)
        s += std::string(i ? "," : "") + "[" + Number(list.data[i].value) + "," +
             Quoted(list.data[i].string) + "]";
    return s + "]";
}

std::string DataSet(const TA_OptInputParameterInfo& p) {
    if (!p.dataSet) return "null";
    switch (p.type) {
        case TA_OptInput_RealRange: {
            const auto& r = *static_cast<const TA_RealRange*>(p.dataSet);
            return "{" + Field("min", Number(r.min)) + "," + Field("max", Number(r.max)) + "," +
                   Field("precision", Number(r.precision)) + "," +
                   Field("suggestedStart", Number(r.suggested_start)) + "," +
                   Field("suggestedEnd", Number(r.suggested_end)) + "," +
                   Field("suggestedIncrement", Number(r.suggested_increment)) + "}";
        }
        case TA_OptInput_IntegerRange: {
            const auto& r = *static_cast<const TA_IntegerRange*>(p.dataSet);
            return "{" + Field("min", Number(r.min)) + "," + Field("max", Number(r.max)) + "," +
                   Field("suggestedStart", Number(r.suggested_start)) + "," +
                   Field("suggestedEnd", Number(r.suggested_end)) + "," +
                   Field("suggestedIncrement", Number(r.suggested_increment)) + "}";
        }
        case TA_OptInput_RealList:
            return Entries(*static_cast<const TA_RealList*>(p.dataSet));
        case TA_OptInput_IntegerList:
            return Entries(*static_cast<const TA_IntegerList*>(p.dataSet));
    }
    return "null";
}

// The library's description of the function; null when it has none.
const TA_FuncInfo* InfoOf(const Library& library, const char* name) {
    const auto handleOf = FIND(library, TA_GetFuncHandle);
    const auto infoOf = FIND(library, TA_GetFuncInfo);
    const TA_FuncHandle* handle = nullptr;
    const TA_FuncInfo* info = nullptr;
    if (!handleOf || !infoOf || handleOf(name, &handle) != TA_SUCCESS || infoOf(handle, &info) != TA_SUCCESS)
        return nullptr;
    return info;
}

std::string Describe(const Library& library, const char* name) {
    const auto inputOf = FIND(library, TA_GetInputParameterInfo);
    const auto optionOf = FIND(library, TA_GetOptInputParameterInfo);
    const auto outputOf = FIND(library, TA_GetOutputParameterInfo);
    const TA_FuncInfo* info = InfoOf(library, name);
    if (!info || !inputOf || !optionOf || !outputOf) return "";
    const TA_FuncHandle* handle = info->handle;
    std::string s = "{" + Field("camelCaseName", Quoted(info->camelCaseName)) + "," +
                    Field("flags", Number(info->flags)) + "," + Quoted("inputs") + ":[";
    for (unsigned int i = 0; i < info->nbInput; ++i) {
        const TA_InputParameterInfo* p = nullptr;
        if (inputOf(handle, i, &p) != TA_SUCCESS) return "";
        s += std::string(i ? "," : "") + "{" + Field("type", Number(p->type)) + "," +
             Field("name", Quoted(p->paramName)) + "," + Field("flags", Number(p->flags)) + "}";
    }
    s += "]," + Quoted("optInputs") + ":[";
    for (unsigned int i = 0; i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* p = nullptr;
        if (optionOf(handle, i, &p) != TA_SUCCESS) return "";
        s += std::string(i ? "," : "") + "{" + Field("type", Number(p->type)) + "," +
             Field("name", Quoted(p->paramName)) + "," + Field("flags", Number(p->flags)) + "," +
             Field("helpFile", Quoted(p->helpFile)) + "," + Field("dataSet", DataSet(*p)) + "}";
    }
    s += "]," + Quoted("outputs") + ":[";
    for (unsigned int i = 0; i < info->nbOutput; ++i) {
        const TA_OutputParameterInfo* p = nullptr;
        if (outputOf(handle, i, &p) != TA_SUCCESS) return "";
        s += std::string(i ? "," : "") + "{" + Field("type", Number(p->type)) + "," +
             Field("name", Quoted(p->paramName)) + "," + Field("flags", Number(p->flags)) + "}";
    }
    return s + "]}";
}

// The look-back with the given optional inputs; false when the library cannot be asked.
bool Lookback(const Library& library, const char* name, const std::vector<double>& options, int& lookback) {
    const auto optionOf = FIND(library, TA_GetOptInputParameterInfo);
    const auto alloc = FIND(library, TA_ParamHolderAlloc);
    const auto release = FIND(library, TA_ParamHolderFree);
    const auto setInteger = FIND(library, TA_SetOptInputParamInteger);
    const auto setReal = FIND(library, TA_SetOptInputParamReal);
    const auto get = FIND(library, TA_GetLookback);
    const TA_FuncInfo* info = InfoOf(library, name);
    TA_ParamHolder* holder = nullptr;
    if (!info || !optionOf || !alloc || !release || !setInteger || !setReal || !get ||
        options.size() != info->nbOptInput || alloc(info->handle, &holder) != TA_SUCCESS)
        return false;
    const TA_FuncHandle* handle = info->handle;
    bool asked = true;
    for (unsigned int i = 0; asked && i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* p = nullptr;
        asked = optionOf(handle, i, &p) == TA_SUCCESS;
        // A value out of range is taken here and refused by the look-back.
        if (asked && (p->type == TA_OptInput_IntegerRange || p->type == TA_OptInput_IntegerList))
            setInteger(holder, i, static_cast<TA_Integer>(options[i]));
        else if (asked)
            setReal(holder, i, options[i]);
    }
    asked = asked && get(holder, &lookback) == TA_SUCCESS;
    release(holder);
    return asked;
}

// The first `count` arguments of the call, the leading one as a text.
bool Arguments(napi_env env, napi_callback_info info, napi_value* args, std::size_t count,
               std::string& text) {
    std::size_t given = count;
    if (napi_get_cb_info(env, info, &given, args, nullptr, nullptr) != napi_ok || given < count) return false;
    char buffer[4096] = "";
    std::size_t length = 0;
    if (napi_get_value_string_utf8(env, args[0], buffer, sizeof buffer, &length) != napi_ok) return false;
    text.assign(buffer, length);
    return true;
}

napi_value SetCompatibility(napi_env env, napi_callback_info info) {
    napi_value args[2];
    std::string path;
    int32_t mode = 0, rc = -1;
    if (Arguments(env, info, args, 2, path) && napi_get_value_int32(env, args[1], &mode) == napi_ok) {
        const Library library(path.c_str());
        if (const auto set = FIND(library, TA_SetCompatibility))
            rc = set(static_cast<TA_Compatibility>(mode));
    }
    napi_value result;
    napi_create_int32(env, rc, &result);
    return result;
}

napi_value DescribeFunction(napi_env env, napi_callback_info info) {
    napi_value args[2];
    std::string path, text;
    if (Arguments(env, info, args, 2, path)) {
        char name[256] = "";
        std::size_t length = 0;
        if (napi_get_value_string_utf8(env, args[1], name, sizeof name, &length) == napi_ok)
            text = Describe(Library(path.c_str()), name);
    }
    napi_value result;
    napi_create_string_utf8(env, text.data(), text.size(), &result);
    return result;
}

napi_value LookbackOf(napi_env env, napi_callback_info info) {
    napi_value args[3];
    std::string path;
    napi_value result;
    napi_get_null(env, &result);
    if (!Arguments(env, info, args, 3, path)) return result;
    char name[256] = "";
    std::size_t length = 0;
    uint32_t count = 0;
    if (napi_get_value_string_utf8(env, args[1], name, sizeof name, &length) != napi_ok ||
        napi_get_array_length(env, args[2], &count) != napi_ok)
        return result;
    std::vector<double> options(count);
    for (uint32_t i = 0; i < count; ++i) {
        napi_value element;
        if (napi_get_element(env, args[2], i, &element) != napi_ok ||
            napi_get_value_double(env, element, &options[i]) != napi_ok)
            return result;
    }
    int lookback = 0;
    if (Lookback(Library(path.c_str()), name, options, lookback)) napi_create_int32(env, lookback, &result);
    return result;
}

}  // namespace

NAPI_MODULE_INIT() {
    napi_value function;
    napi_create_function(env, "setCompatibility", NAPI_AUTO_LENGTH, SetCompatibility, nullptr, &function);
    napi_set_named_property(env, exports, "setCompatibility", function);
    napi_create_function(env, "describe", NAPI_AUTO_LENGTH, DescribeFunction, nullptr, &function);
    napi_set_named_property(env, exports, "describe", function);
    napi_create_function(env, "lookback", NAPI_AUTO_LENGTH, LookbackOf, nullptr, &function);
    napi_set_named_property(env, exports, "lookback", function);
    return exports;
}
