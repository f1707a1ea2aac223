// Object records of a level set sent to live game objects, and the objects' counted link
// back to the record they came from.
#include "engine/gpAnimation.h"
#include "engine/gpGeneralObject.h"
#include "engine/gpKernel.h"
#include "engine/gpLevel.h"
#include "engine/gpObject.h"
#include "rtl/Format.h"

#include <utility>

namespace engine {
namespace {

// The values of a record that override the class description's, field by field.
constexpr std::pair<uint8_t TGPGeneralObject::*, uint8_t TGPGObj::*> kBytes[] = {
    {&TGPGeneralObject::Media, &TGPGObj::Media},
    {&TGPGeneralObject::CPBMoving, &TGPGObj::CPBMoving},
    {&TGPGeneralObject::TicksPerRotate, &TGPGObj::TicksPerRotate},
    {&TGPGeneralObject::DefaultSlide, &TGPGObj::DefaultSlide},
    {&TGPGeneralObject::Rotate, &TGPGObj::Rotate}};
constexpr std::pair<int32_t TGPGeneralObject::*, int32_t TGPGObj::*> kInts[] = {
    {&TGPGeneralObject::MinSpeed, &TGPGObj::MinSpeed},
    {&TGPGeneralObject::MaxSpeed, &TGPGObj::MaxSpeed},
    {&TGPGeneralObject::CurrentWeapon, &TGPGObj::CurrentWeapon},
    {&TGPGeneralObject::SizeWeapon, &TGPGObj::SizeWeapon},
    {&TGPGeneralObject::Toughness, &TGPGObj::Toughness},
    {&TGPGeneralObject::PriceForDeath, &TGPGObj::PriceForDeath},
    {&TGPGeneralObject::MinDamage, &TGPGObj::MinDamage},
    {&TGPGeneralObject::MaxDamage, &TGPGObj::MaxDamage},
    {&TGPGeneralObject::AddParamInt1, &TGPGObj::AddParamInt1},
    {&TGPGeneralObject::AddParamInt2, &TGPGObj::AddParamInt2},
    {&TGPGeneralObject::AddParamInt3, &TGPGObj::AddParamInt3}};

// The record's values over the class description's (class): the script, its switch and the
// lifetime stay the class's. Assigns in place, so an object that takes its record again
// allocates nothing; the weapon list is the caller's (it is parsed first).
void FillDescription(TGPGeneralObject& d, const TGPGObj& r, const TGPGeneralObject* class_) {
    if (class_ && class_ != &d) {
        d.ProcessingEvents = class_->ProcessingEvents;
        d.MDName = class_->MDName;
        d.AddParamInt4 = class_->AddParamInt4;
    }
    for (const auto& [to, from] : kBytes) d.*to = r.*from;
    for (const auto& [to, from] : kInts) d.*to = r.*from;
    d.MaxSpeedUp = r.MaxSpeedUp;
    d.ConnectWeapon = r.ConnectWeapon != 0;
}

}  // namespace

void TGPGObj::SendObject(rtl::Object& target) const {
    auto* object = dynamic_cast<TGPObject*>(&target);
    if (!object) throw rtl::EConvertError(rtl::Format(texts::SAssignError, {std::string("TGPGObj"), std::string("TGPObject")}));
    try {
        // Every value converted and checked before anything changes.
        const int32_t minSpeed = FixedFromReal(MinSpeed);
        const int32_t maxSpeed = FixedFromReal(MaxSpeed);
        const int32_t acceleration = FixedFromReal(MaxSpeedUp);
        // The object's own description is made once and filled again when the record comes
        // again; a new weapon list is parsed into a new one (a line that is no number raises).
        // It stays of the class of the description it overrides (a ball that became another
        // class keeps its first class's, as it keeps its description).
        TGPGeneralObject* class_ = object->ClassTemplate();
        const int32_t classId = class_ ? class_->ClassID : object->IDClass;
        std::unique_ptr<TGPGeneralObject> made;
        TGPGeneralObject* own = object->LevelTemplate.get();
        if (!own || own->ClassID != classId || own->IDWeapon != IDWeapon) {
            made = std::make_unique<TGPGeneralObject>(nullptr, classId);
            made->IDWeapon = IDWeapon;
            made->ParseWeapons();
            own = made.get();
        }
        const int32_t weapons = own->SizeWeapon;
        FillDescription(*own, *this, class_);
        own->SizeWeapon = weapons;
        if (made) object->LevelTemplate = std::move(made);
        object->Template = own;
        // The record's duration is the class's: the class timer counts on in its word.
        if (class_ && class_ != own)
            class_->AddParamInt1 = static_cast<int32_t>((static_cast<uint32_t>(class_->AddParamInt1) & 0xFFFF0000u) |
                                                        (static_cast<uint32_t>(AddParamInt1) & 0xFFFFu));
        object->FrameIndex = FrameRow;
        object->HitPoints = Toughness;
        // P5 adds its kind bits as a structure does: the object's own SetKind would act on
        // them (a riding bit attaches the object to its owner, every time the record is
        // applied again, as when a rider is let go).
        if (P(5) != 0) object->TGPStructure::SetKind(P(5));
        object->MinSpeedFx = minSpeed;
        object->MaxSpeedFx = maxSpeed;
        object->AccelerationFx = acceleration;
        object->SetDGCSpeed(MinSpeed);
        if (DefaultOrder != 0) {
            if (object->Animation) object->LoadOneSlide(DefaultSlide);
            if (TOneSlide* slide = object->CurrentSlide) {
                slide->Ord_Default = 1;
                slide->Type_Ord_Default = DefaultOrder;
            }
            object->ResetOrder();
        } else if (TOneSlide* slide = object->CurrentSlide) {
            slide->Ord_Default = 0;
        }
        if (TOneSlide* slide = object->CurrentSlide) slide->SendValue = SlideValue;
        object->TurnWord = SlideValue;  // the object's own turn word, which its behaviour reads
        if (Visible != 0 || (object->Kernel && object->Kernel->SelectionMode == 4))
            object->SetKind(-kind::Hidden);
        else
            object->SetKind(kind::Hidden);
    } catch (const std::exception&) {
        throw EDebug(rtl::Format(texts::SSendObjectError, {object->IDClass}));
    }
}

void TGPObject::ApplyLevelRecord() {
    if (LevelRecord) LevelRecord->SendObject(*this);
}

}  // namespace engine
