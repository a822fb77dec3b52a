/*
 * Lets callers list the analysis functions, read their descriptions and run them without knowing
 * them one by one. A registry, built once, joins the function records to the bindings that compute
 * them; a handle is the address of an element in the registry's own array and leads back to its
 * record. The usual path is a handle from TA_GetFuncHandle, a holder from TA_ParamHolderAlloc, the
 * setters that fill its slots, then TA_GetLookback or TA_CallFunc, and TA_ParamHolderFree at the
 * end. Setters check index and type, and TA_CallFunc checks that inputs and outputs are set.
 */
#include "platform/talib/Abstract.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/talib/Table.h"

namespace talib {

namespace {

// Points at the tables themselves, not at copies: the registry keeps pointers to their elements,
// so the tables have to stay in place as long as it does.
std::vector<const std::vector<Binding>*> AllBindings() {
    return {&OverlapBindings(),       &PriceTransformBindings(), &MathOperatorBindings(),
            &MathTransformBindings(), &StatisticBindings(),      &MomentumBindings(),
            &VolatilityBindings(),    &VolumeBindings(),         &CycleBindings(),
            &PatternBindings()};
}

// Built once, on first use, and never changed: every record handed out stays where it is.
class Registry {
public:
    // The language initialises a local static once, even when several threads arrive together.
    // Afterwards the registry is only read, so no lock is needed.
    static const Registry& Get() {
        static const Registry registry;
        return registry;
    }

    const FunctionEntry* Find(std::string_view name) const {
        const auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }

    // Tests that the pointer lies inside m_handles before reading through it, so that a pointer
    // from elsewhere gives null instead of being followed.
    const FunctionEntry* FromHandle(const TA_FuncHandle* handle) const {
        if (handle == nullptr) return nullptr;
        // Plain < has no specified result for pointers into different arrays; std::less gives a
        // total order.
        const std::less<const TA_FuncHandle*> before;
        if (before(handle, m_handles.data()) || !before(handle, m_handles.data() + m_handles.size()))
            return nullptr;
        // The handle's value is the index of its record: the third element holds 2 and leads to
        // m_entries[2].
        return &m_entries[*handle];
    }

    bool HasGroup(std::string_view group) const { return m_groupMembers.contains(group); }
    // The group must exist, since the result of find is used unchecked: ask HasGroup first, or
    // pass a name from kGroups.
    const std::vector<const char*>& Members(std::string_view group) const {
        return m_groupMembers.find(group)->second;
    }
    const std::vector<FunctionEntry>& Entries() const { return m_entries; }

private:
    // Both vectors have their final size here and must not grow later: the name map, the records
    // and the callers hold addresses of their elements.
    Registry() : m_entries(DescribeFunctions()), m_handles(m_entries.size()) {
        std::map<std::string_view, const Binding*> bindings;
        // On a duplicate name emplace keeps the first binding met, so the order of the lists
        // decides.
        for (const auto* list : AllBindings())
            for (const Binding& b : *list) bindings.emplace(b.name, &b);
        // Indexing creates an empty list, so a group without functions gives an empty table rather
        // than TA_GROUP_NOT_FOUND.
        for (const char* group : kGroups) m_groupMembers[group];
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            FunctionEntry& e = m_entries[i];
            m_handles[i] = static_cast<TA_FuncHandle>(i);
            e.info.handle = &m_handles[i];
            const auto b = bindings.find(e.info.name);
            // The join is by exact name. A record that ends up with a null binding can still be
            // found and described, but TA_GetLookback and TA_CallFunc answer TA_NOT_SUPPORTED for
            // it.
            if (b != bindings.end()) e.binding = b->second;
            m_byName.emplace(e.info.name, &e);
            m_groupMembers[e.info.group].push_back(e.info.name);
        }
        // strcmp orders by the text; the default comparison would order by the pointers'
        // addresses.
        for (auto& [group, names] : m_groupMembers)
            std::sort(names.begin(), names.end(),
                      [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    }

    // Declared before m_handles, whose size is taken from it during construction.
    std::vector<FunctionEntry> m_entries;
    std::vector<TA_FuncHandle> m_handles;
    // The keys of both maps are views, not copies, so the strings they refer to must outlive the
    // registry.
    std::map<std::string_view, const FunctionEntry*> m_byName;
    std::map<std::string_view, std::vector<const char*>> m_groupMembers;
};

// Gets from the public struct to the private Holder. A null pointer, an empty struct or a wrong
// tag gives null, which the public calls report as TA_INVALID_PARAM_HOLDER.
Holder* FromParams(const TA_ParamHolder* params) {
    if (params == nullptr || params->hiddenData == nullptr) return nullptr;
    auto* h = static_cast<Holder*>(params->hiddenData);
    return h->magic == Holder::kMagic ? h : nullptr;
}

// A string table that owns nothing but its array of pointers to static names.
TA_StringTable* NewStringTable(const std::vector<const char*>& names) {
    // With no names this is a zero-length array, which is valid and is still released with
    // delete[].
    auto* strings = new const char*[names.size()];
    std::copy(names.begin(), names.end(), strings);
    return new TA_StringTable{static_cast<unsigned int>(names.size()), strings, nullptr};
}

// Takes only tables made by NewStringTable, and not null: the public free calls test for that
// first. The names are static and stay.
void FreeStringTable(TA_StringTable* table) {
    delete[] table->string;
    delete table;
}

template <typename Info>
TA_RetCode ParameterInfo(const TA_FuncHandle* handle, unsigned int index,
                         const std::vector<Info> FunctionEntry::*list, const Info** info) {
    // One body for the three parameter queries; `list` is a pointer to member that picks the
    // inputs, optional inputs or outputs of the record.
    if (info == nullptr) return TA_BAD_PARAM;
    const FunctionEntry* e = Registry::Get().FromHandle(handle);
    if (e == nullptr) return TA_INVALID_HANDLE;
    const std::vector<Info>& infos = e->*list;
    // The index is unsigned, so only the upper end needs a test; for a function without such
    // parameters index 0 already fails.
    if (index >= infos.size()) return TA_BAD_PARAM;
    *info = &infos[index];
    return TA_SUCCESS;
}

// The holder's slot at the index, when the function's parameter there is of a kind that fits.
template <typename Slot, typename Info, typename Fits>
TA_RetCode SlotFor(TA_ParamHolder* params, unsigned int index, std::vector<Slot> Holder::*slots,
                   const std::vector<Info> FunctionEntry::*infos, Fits fits, Slot** slot) {
    // Slots and parameter records run in parallel: TA_ParamHolderAlloc makes one slot for each
    // record, so an index that passes the test below is valid in both. `slot` is written only on
    // success.
    Holder* h = FromParams(params);
    if (h == nullptr) return TA_INVALID_PARAM_HOLDER;
    if (index >= (h->*slots).size()) return TA_BAD_PARAM;
    if (!fits((h->function->*infos)[index].type)) return TA_INVALID_PARAM_HOLDER_TYPE;
    *slot = &(h->*slots)[index];
    return TA_SUCCESS;
}

TA_RetCode InputSlotFor(TA_ParamHolder* params, unsigned int index, TA_InputParameterType type,
                        InputSlot** slot) {
    return SlotFor(
        params, index, &Holder::inputs, &FunctionEntry::inputs,
        [type](TA_InputParameterType t) { return t == type; }, slot);
}

TA_RetCode OptInputSlotFor(TA_ParamHolder* params, unsigned int index, bool integer, OptInputSlot** slot) {
    return SlotFor(
        params, index, &Holder::optInputs, &FunctionEntry::optInputs,
        [integer](TA_OptInputParameterType t) {
            // Ranges and lists of the same number type share a setter. For TA_OptInput_RealList
            // with `integer` false the test reads false == false, so it fits; with `integer` true
            // it does not.
            return (t == TA_OptInput_IntegerRange || t == TA_OptInput_IntegerList) == integer;
        },
        slot);
}

TA_RetCode OutputSlotFor(TA_ParamHolder* params, unsigned int index, TA_OutputParameterType type,
                         OutputSlot** slot) {
    return SlotFor(
        params, index, &Holder::outputs, &FunctionEntry::outputs,
        [type](TA_OutputParameterType t) { return t == type; }, slot);
}

}  // namespace

}  // namespace talib

using namespace talib;

// The caller gets a new table and gives it back through TA_GroupTableFree.
TA_RetCode TA_GroupTableAlloc(TA_StringTable** table) {
    if (table == nullptr) return TA_BAD_PARAM;
    *table = NewStringTable(std::vector<const char*>(std::begin(kGroups), std::end(kGroups)));
    return TA_SUCCESS;
}

TA_RetCode TA_GroupTableFree(TA_StringTable* table) {
    if (table != nullptr) FreeStringTable(table);
    return TA_SUCCESS;
}

TA_RetCode TA_FuncTableAlloc(const char* group, TA_StringTable** table) {
    if (group == nullptr || table == nullptr) return TA_BAD_PARAM;
    *table = nullptr;
    // The output is already null at this point, so an unknown group leaves no stale pointer
    // behind.
    const Registry& r = Registry::Get();
    if (!r.HasGroup(group)) return TA_GROUP_NOT_FOUND;
    *table = NewStringTable(r.Members(group));
    return TA_SUCCESS;
}

TA_RetCode TA_FuncTableFree(TA_StringTable* table) {
    if (table != nullptr) FreeStringTable(table);
    return TA_SUCCESS;
}

TA_RetCode TA_GetFuncHandle(const char* name, const TA_FuncHandle** handle) {
    if (name == nullptr || handle == nullptr) return TA_BAD_PARAM;
    *handle = nullptr;
    const FunctionEntry* e = Registry::Get().Find(name);
    if (e == nullptr) return TA_FUNC_NOT_FOUND;
    *handle = e->info.handle;
    return TA_SUCCESS;
}

TA_RetCode TA_GetFuncInfo(const TA_FuncHandle* handle, const TA_FuncInfo** funcInfo) {
    if (handle == nullptr || funcInfo == nullptr) return TA_BAD_PARAM;
    const FunctionEntry* e = Registry::Get().FromHandle(handle);
    if (e == nullptr) return TA_INVALID_HANDLE;
    *funcInfo = &e->info;
    return TA_SUCCESS;
}

// Goes through kGroups in order and alphabetically within a group, so the sequence is the same
// each time. The callback returns nothing and cannot stop the walk. A record is visited only when
// its group is in kGroups.
TA_RetCode TA_ForEachFunc(TA_CallForEachFunc functionToCall, void* opaqueData) {
    if (functionToCall == nullptr) return TA_BAD_PARAM;
    const Registry& r = Registry::Get();
    for (const char* group : kGroups)
        for (const char* name : r.Members(group)) functionToCall(&r.Find(name)->info, opaqueData);
    return TA_SUCCESS;
}

TA_RetCode TA_GetInputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                    const TA_InputParameterInfo** info) {
    return ParameterInfo(handle, paramIndex, &FunctionEntry::inputs, info);
}

TA_RetCode TA_GetOptInputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                       const TA_OptInputParameterInfo** info) {
    return ParameterInfo(handle, paramIndex, &FunctionEntry::optInputs, info);
}

TA_RetCode TA_GetOutputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                     const TA_OutputParameterInfo** info) {
    return ParameterInfo(handle, paramIndex, &FunctionEntry::outputs, info);
}

// Makes two objects, the private Holder and the public struct that points to it;
// TA_ParamHolderFree deletes both.
TA_RetCode TA_ParamHolderAlloc(const TA_FuncHandle* handle, TA_ParamHolder** allocatedParams) {
    if (handle == nullptr || allocatedParams == nullptr) return TA_BAD_PARAM;
    *allocatedParams = nullptr;
    const FunctionEntry* e = Registry::Get().FromHandle(handle);
    if (e == nullptr) return TA_INVALID_HANDLE;
    auto* h = new Holder;
    h->function = e;
    h->inputs.resize(e->inputs.size());
    h->outputs.resize(e->outputs.size());
    // The default is stored in both forms whatever the type, so the slot has a value even if no
    // setter is called: 14.0 becomes integer 14 and real 14.0.
    for (const TA_OptInputParameterInfo& opt : e->optInputs)
        h->optInputs.push_back({static_cast<TA_Integer>(opt.defaultValue), opt.defaultValue});
    *allocatedParams = new TA_ParamHolder{h};
    return TA_SUCCESS;
}

TA_RetCode TA_ParamHolderFree(TA_ParamHolder* params) {
    if (params == nullptr) return TA_SUCCESS;
    Holder* h = FromParams(params);
    // A holder that is not recognised is left alone: neither object is deleted.
    if (h == nullptr) return TA_INVALID_PARAM_HOLDER;
    h->magic = 0;
    delete h;
    delete params;
    return TA_SUCCESS;
}

TA_RetCode TA_SetInputParamIntegerPtr(TA_ParamHolder* params, unsigned int paramIndex,
                                      const TA_Integer* value) {
    if (value == nullptr) return TA_BAD_PARAM;
    InputSlot* slot;
    // TA_SUCCESS is zero, so only an error returns here, and `slot` is never read without having
    // been written.
    if (const TA_RetCode rc = InputSlotFor(params, paramIndex, TA_Input_Integer, &slot)) return rc;
    // Only the pointer is kept. The caller's array must stay alive and in place until TA_CallFunc
    // has run.
    slot->integer = value;
    slot->set = true;
    return TA_SUCCESS;
}

TA_RetCode TA_SetInputParamRealPtr(TA_ParamHolder* params, unsigned int paramIndex, const TA_Real* value) {
    if (value == nullptr) return TA_BAD_PARAM;
    InputSlot* slot;
    if (const TA_RetCode rc = InputSlotFor(params, paramIndex, TA_Input_Real, &slot)) return rc;
    slot->real = value;
    slot->set = true;
    return TA_SUCCESS;
}

TA_RetCode TA_SetInputParamPricePtr(TA_ParamHolder* params, unsigned int paramIndex, const TA_Real* open,
                                    const TA_Real* high, const TA_Real* low, const TA_Real* close,
                                    const TA_Real* volume, const TA_Real* openInterest) {
    InputSlot* slot;
    if (const TA_RetCode rc = InputSlotFor(params, paramIndex, TA_Input_Price, &slot)) return rc;
    // FromParams cannot give null here, because InputSlotFor has just accepted the same holder and
    // index.
    const TA_InputFlags needed = FromParams(params)->function->inputs[paramIndex].flags;
    const std::pair<TA_InputFlags, const TA_Real*> components[] = {
        {TA_IN_PRICE_OPEN, open},   {TA_IN_PRICE_HIGH, high},     {TA_IN_PRICE_LOW, low},
        {TA_IN_PRICE_CLOSE, close}, {TA_IN_PRICE_VOLUME, volume}, {TA_IN_PRICE_OPENINTEREST, openInterest}};
    // The needed components are checked before anything is stored, so a refused call leaves the
    // slot as it was. With flags 0x0E (high, low, close) a null open passes, since 0x0E & 0x01 is
    // 0, while a null low gives 0x04 and TA_BAD_PARAM.
    for (const auto& [flag, data] : components)
        if ((needed & flag) != 0 && data == nullptr) return TA_BAD_PARAM;
    // Components that are not needed are stored as given, null included.
    slot->open = open;
    slot->high = high;
    slot->low = low;
    slot->close = close;
    slot->volume = volume;
    slot->openInterest = openInterest;
    slot->set = true;
    return TA_SUCCESS;
}

TA_RetCode TA_SetOptInputParamInteger(TA_ParamHolder* params, unsigned int paramIndex,
                                      TA_Integer optInValue) {
    OptInputSlot* slot;
    if (const TA_RetCode rc = OptInputSlotFor(params, paramIndex, true, &slot)) return rc;
    // Stored without a range check. Only the integer form changes; the real one keeps the default.
    slot->integer = optInValue;
    return TA_SUCCESS;
}

TA_RetCode TA_SetOptInputParamReal(TA_ParamHolder* params, unsigned int paramIndex, TA_Real optInValue) {
    OptInputSlot* slot;
    if (const TA_RetCode rc = OptInputSlotFor(params, paramIndex, false, &slot)) return rc;
    slot->real = optInValue;
    return TA_SUCCESS;
}

TA_RetCode TA_SetOutputParamIntegerPtr(TA_ParamHolder* params, unsigned int paramIndex, TA_Integer* out) {
    // An output slot has no `set` mark: a non-null pointer is what TA_CallFunc takes as set, so
    // null is refused here.
    if (out == nullptr) return TA_BAD_PARAM;
    OutputSlot* slot;
    if (const TA_RetCode rc = OutputSlotFor(params, paramIndex, TA_Output_Integer, &slot)) return rc;
    slot->integer = out;
    return TA_SUCCESS;
}

TA_RetCode TA_SetOutputParamRealPtr(TA_ParamHolder* params, unsigned int paramIndex, TA_Real* out) {
    if (out == nullptr) return TA_BAD_PARAM;
    OutputSlot* slot;
    if (const TA_RetCode rc = OutputSlotFor(params, paramIndex, TA_Output_Real, &slot)) return rc;
    slot->real = out;
    return TA_SUCCESS;
}

// Needs no inputs or outputs, so it can be called right after the holder is made. TA_SUCCESS says
// only that the binding was asked; an optional input out of range shows in the value.
TA_RetCode TA_GetLookback(const TA_ParamHolder* params, TA_Integer* lookback) {
    if (params == nullptr || lookback == nullptr) return TA_BAD_PARAM;
    const Holder* h = FromParams(params);
    if (h == nullptr) return TA_INVALID_PARAM_HOLDER;
    if (h->function->binding == nullptr) return TA_NOT_SUPPORTED;
    *lookback = h->function->binding->lookback(*h);
    return TA_SUCCESS;
}

TA_RetCode TA_CallFunc(const TA_ParamHolder* params, TA_Integer startIdx, TA_Integer endIdx,
                       TA_Integer* outBegIdx, TA_Integer* outNbElement) {
    if (params == nullptr || outBegIdx == nullptr || outNbElement == nullptr) return TA_BAD_PARAM;
    const Holder* h = FromParams(params);
    if (h == nullptr) return TA_INVALID_PARAM_HOLDER;
    if (h->function->binding == nullptr) return TA_NOT_SUPPORTED;
    // Optional inputs are not tested, since they hold their defaults from the start.
    for (const InputSlot& in : h->inputs)
        if (!in.set) return TA_INPUT_NOT_ALL_INITIALIZE;
    // The setters admit one type for an output, so one of the two pointers stays null; either one
    // counts.
    for (const OutputSlot& out : h->outputs)
        if (out.real == nullptr && out.integer == nullptr) return TA_OUTPUT_NOT_ALL_INITIALIZE;
    // The indexes are passed on unchecked, and the binding's return code goes back to the caller
    // unchanged.
    return h->function->binding->call(*h, startIdx, endIdx, outBegIdx, outNbElement);
}
