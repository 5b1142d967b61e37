#ifndef SETTINGGROUP_H
#define SETTINGGROUP_H

#include <wx/choice.h>

#include <optional>
#include <utility>
#include <vector>

class SettingSpinCtrl;
class TimeField;

// The settings that one write command carries. Once the user gives any of
// them a value, each member that holds none takes the value it shows when
// that lies in its range, else its fill value (by default its range's first
// value), and shows it: what Write sends and Save writes for the group is
// then what the window shows.
class SettingGroup
{
public:
    SettingGroup() = default;
    SettingGroup(const SettingGroup&) = delete;
    SettingGroup& operator=(const SettingGroup&) = delete;
    ~SettingGroup();

    // fillItem: the item a choice without selection takes. A choice that
    // decides whether the other members count takes the item that keeps
    // them, so that the user's edit of one is not switched off at once: the
    // tab's rule enables for that item what it enables for no selection, so
    // the fill needs no rule run again.
    SettingGroup& Add(wxChoice* pChoice, int fillItem = 0);
    SettingGroup& Add(SettingSpinCtrl* pSpin);
    // fill: what a field without a value takes when it shows none, where
    // the range's first value would mean something else (the first hour of
    // an offset is not "no offset").
    SettingGroup& Add(TimeField* pField, std::optional<int> fill = std::nullopt);

    // Gives every member without a value one; true when any changed.
    bool FillUnset();
    // Every member shows no value, as for a command the model has none of.
    void ShowNoValue();
    // True while a member has no value (with the group whole: while none has).
    bool LacksValue() const;

private:
    void OnChoice(wxCommandEvent& event);

    std::vector<std::pair<wxChoice*, int>> m_choices;
    std::vector<SettingSpinCtrl*> m_spins;
    std::vector<std::pair<TimeField*, std::optional<int>>> m_fields;
};

#endif
