#pragma once
// Calls to the host application: its promotion button and popup, the interstitial, the
// language it should use, the back key, and the view-scale command acting on the running scene.
class demoClass {
public:
    static void YEVPromotion_ShowMoreButton();
    static void YEVPromotion_HideMoreButton();
    static void YEVPromotion_ShowHomeScreenPopup(bool show);
    // The main menu's back key with no chooser open: the host decides what happens.
    static void BackKeyToHost();
    static void My_LanguageCodeIs(int id);
    static void ShowFullScreenAd();
    // Squeezes the running scene vertically by `ScalePixels` (see DesignCanvas.h).
    static void ScaleMyView_Global();
};
