#pragma once
// Shows part of a sprite's image, by percentage.
//
// Bar: the visible part is an axis-aligned rectangle of the image, in fractions of its size.
// Along each axis its extent is (1 - rate) + rate x percent / 100 and it is centred on the
// midpoint, then slid back inside the image where it would stick out. So midpoint (0, 0.5) with
// change rate (1, 0) grows from the left edge, (1, 0) with (1, 0) from the right edge, and
// (0.5, 0) with (0, 1) from the bottom; a rate of 0 on an axis keeps that axis whole.
// Radial: a clockwise sweep about the midpoint, starting straight up.
// Reverse direction: a bar grows from the opposite side (the midpoint mirrored), a sweep turns
// anticlockwise.
//
// The shape is recomputed only when percentage, midpoint, rate, type or direction change; each
// frame only transforms its few vertices. It draws the sprite's texture with the sprite's
// colour and flips; the sprite's opacity multiplies the bar's.
#include <cstdint>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressBar* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    // The content size follows the sprite's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type);
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    // Fractions of the image, clamped to 0..1.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return reverse_; }

    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;
    std::string typeName() const override { return "ProgressBar"; }
    std::string imageName() const override { return sprite_ ? sprite_->imageName() : std::string(); }

    // The visible shape in fractions of the image (x right, y up): a triangle list.
    unsigned shapeVertexCount() const;
    Vec2 shapeVertex(unsigned i) const { return points_[i]; }

protected:
    ProgressBar() = default;
    ~ProgressBar() override = default;

private:
    void rebuild() const;
    void buildBar() const;
    void buildRadial() const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;

    // Cached shape: a fan or quad, at most centre + start + four corners + end.
    static constexpr unsigned kMaxPoints = 7;
    static constexpr unsigned kMaxIndices = 3 * (kMaxPoints - 2);
    mutable Vec2 points_[kMaxPoints];
    mutable uint16_t indices_[kMaxIndices];
    mutable unsigned pointCount_ = 0, indexCount_ = 0;
    mutable bool dirty_ = true;
};

// Runs a progress bar's percentage linearly from where it is when the action starts to
// `percent`, by the timing rule of Action.h.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    float to_ = 0, from_ = 0;
    ProgressBar* bar_ = nullptr;  // the target, when it is a progress bar
};

// From one given percentage to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    float from_ = 0, to_ = 0;
    ProgressBar* bar_ = nullptr;
};

}  // namespace engine
