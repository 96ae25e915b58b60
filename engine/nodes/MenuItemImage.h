#pragma once
// An image button: normal, selected and (optionally) disabled images.
//
// Look: disabled shows the disabled image, or the normal one dimmed to half brightness when
// there is none; selected (the finger is on it) shows the selected image, or the normal one
// when there is none; otherwise the normal image. Its content size is the normal image's.
#include <string>

#include "engine/core/Ref.h"
#include "engine/nodes/MenuItem.h"
#include "engine/render/Texture.h"

namespace engine {

class MenuItemImage : public MenuItem {
public:
    // `disabled` may be empty. Images come from the texture cache (a missing file draws the
    // placeholder). Null only when building fails.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    bool initWithImages(const std::string& normal, const std::string& selected,
                        const std::string& disabled, Callback callback);

    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    const std::string& normalImageName() const { return normalName_; }
    const std::string& selectedImageName() const { return selectedName_; }
    const std::string& disabledImageName() const { return disabledName_; }
    // The texture shown now.
    const Texture* displayedTexture() const;

    std::string typeName() const override { return "MenuItemImage"; }
    std::string imageName() const override { return normalName_; }

    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;

protected:
    MenuItemImage() = default;
    ~MenuItemImage() override = default;

private:
    std::string normalName_, selectedName_, disabledName_;
    RefPtr<Texture> normal_, selected_, disabled_;
};

}  // namespace engine
