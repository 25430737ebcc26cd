/*
 * Walks two kinds of linked static tables: class records, compared by address, and message maps,
 * scanned entry by entry from the derived class towards the root. OnCmdMsg starts from the virtual
 * GetMessageMap, so the object's own class is searched first, and then calls the thunk found.
 */
#include "msgmap.h"

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        // A class counts as derived from itself; a null argument matches nothing.
        if (c == pBaseClass) return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CObject::GetThisClass() {
    static const CRuntimeClass record = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                         nullptr, nullptr};
    return &record;
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return GetThisClass();
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    // The null base getter ends the search in FindMessageEntry.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                     UINT id) {
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e) {
            if (e->nMessage != message) continue;
            // The id range is inclusive: an entry for 100 to 105 takes 105 but not 106.
            if (message == WM_COMMAND && (e->nCode != code || id < e->nID || id > e->nLastID)) {
                continue;
            }
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (entry == nullptr) return FALSE;
    // The thunk's result is dropped; TRUE means only that a handler ran.
    entry->pfn(this, AFX_MSGCALL{WM_COMMAND, MAKEWPARAM(nID, nCode), 0});
    return TRUE;
}
