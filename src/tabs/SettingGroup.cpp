/*
 * Keeps the choices, spin controls and time fields that one command writes together, and gives
 * every empty member a value as soon as the user edits any one of them. Each Add hooks its member
 * into FillUnset: a choice through a wxEVT_CHOICE binding on the control itself, and a spin or
 * field through its edit handler. ShowNoValue blanks every member, and LacksValue reports whether
 * any is still blank. The destructor removes each hook, so that no control calls back into a group
 * that no longer exists.
 */
#include "SettingGroup.h"

#include "SettingSpinCtrl.h"
#include "TimeField.h"

SettingGroup::~SettingGroup()
{
    // The tab's members go before its child windows do.
    for (const auto& choice : m_choices)
        choice.first->Unbind(wxEVT_CHOICE, &SettingGroup::OnChoice, this);
    for (SettingSpinCtrl* pSpin : m_spins)
        pSpin->SetEditHandler(nullptr);
    for (const auto& field : m_fields)
        field.first->SetEditHandler(nullptr);
}

SettingGroup& SettingGroup::Add(wxChoice* pChoice, int fillItem)
{
    m_choices.emplace_back(pChoice, fillItem);
    // On the choice itself, so that the group is whole before the tab's own
    // handler sees the selection.
    pChoice->Bind(wxEVT_CHOICE, &SettingGroup::OnChoice, this);
    return *this;
}

SettingGroup& SettingGroup::Add(SettingSpinCtrl* pSpin)
{
    m_spins.push_back(pSpin);
    pSpin->SetEditHandler([this]() { FillUnset(); });
    return *this;
}

SettingGroup& SettingGroup::Add(TimeField* pField, std::optional<int> fill)
{
    m_fields.emplace_back(pField, fill);
    if (fill)
        pField->SetFillValue(*fill);
    pField->SetEditHandler([this]() { FillUnset(); });
    return *this;
}

bool SettingGroup::FillUnset()
{
    bool bFilled = false;
    for (const auto& choice : m_choices)
    {
        wxChoice* pChoice = choice.first;
        // The count check keeps a fill item past the end out of reach. For example, a choice not
        // yet filled has count 0, so fill item 0 is skipped and the choice stays unselected.
        if (pChoice->GetSelection() == wxNOT_FOUND && choice.second < static_cast<int>(pChoice->GetCount()))
        {
            pChoice->SetSelection(choice.second);
            bFilled = true;
        }
    }
    for (SettingSpinCtrl* pSpin : m_spins)
    {
        if (pSpin->IsUnset())
        {
            pSpin->SetValue(pSpin->ShownValueOrMin());
            bFilled = true;
        }
    }
    for (const auto& field : m_fields)
    {
        TimeField* pField = field.first;
        if (pField->IsUnset())
        {
            // A field added without a fill value falls back to its own minimum.
            pField->SetValue(pField->ShownValueOr(field.second.value_or(pField->GetMin())));
            bFilled = true;
        }
    }
    return bFilled;
}

void SettingGroup::ShowNoValue()
{
    for (const auto& choice : m_choices)
        choice.first->SetSelection(wxNOT_FOUND);
    for (SettingSpinCtrl* pSpin : m_spins)
        pSpin->SetModelValue(pSpin->GetMin() - 1);
    for (const auto& field : m_fields)
        field.first->SetNoValue();
}

bool SettingGroup::LacksValue() const
{
    for (const auto& choice : m_choices)
        if (choice.first->GetSelection() == wxNOT_FOUND)
            return true;
    for (SettingSpinCtrl* pSpin : m_spins)
        if (pSpin->IsUnset())
            return true;
    for (const auto& field : m_fields)
        if (field.first->IsUnset())
            return true;
    return false;
}

void SettingGroup::OnChoice(wxCommandEvent& event)
{
    FillUnset();
    // Skipped so that the tab's own handler still receives the selection, and it sees the group
    // already filled.
    event.Skip();
}
