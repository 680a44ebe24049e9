#pragma once

namespace engine {
class Transform;
}

namespace game {

// One-line setters for single parts of a transform. "Global" is world space, "local" is relative to
// the parent. Euler angles are degrees; the ones kept are the angles the transform reports now (0..360).
class TransformExtension {
public:
    TransformExtension() = delete;

    static void SetActive(engine::Transform& target, bool value);  // switches the transform's object on or off

    static void ResetGlobalPos(engine::Transform& target);            // world position (0, 0, 0)
    static void SetGlobalPosX(engine::Transform& target, float x);    // world x, keeps y and z
    static void SetGlobalPosY(engine::Transform& target, float y);    // world y, keeps x and z
    static void SetGlobalPosZ(engine::Transform& target, float z);    // world z, keeps x and y

    static void ResetLocalPos(engine::Transform& target);             // local position (0, 0, 0)
    static void SetLocalPosX(engine::Transform& target, float x);     // local x, keeps y and z
    static void SetLocalPosY(engine::Transform& target, float y);     // local y, keeps x and z
    static void SetLocalPosZ(engine::Transform& target, float z);     // local z, keeps x and y
    static void SetOnlyLocalPosX(engine::Transform& Target, float PosX);  // local position (PosX, 0, 0)
    static void SetOnlyLocalPosY(engine::Transform& Target, float PosY);  // local position (0, PosY, 0)
    static void SetOnlyLocalPosZ(engine::Transform& Target, float PosZ);  // local position (0, 0, PosZ)

    static void ResetGlobalRot(engine::Transform& target);                // world Euler angles (0, 0, 0)
    static void SetGlobalEulerX(engine::Transform& target, float x);      // world x angle, keeps y and z
    static void SetGlobalEulerY(engine::Transform& target, float y);      // world y angle, keeps x and z
    static void SetGlobalEulerZ(engine::Transform& target, float z);      // world z angle, keeps x and y
    static void SetOnlyGlobalEulerX(engine::Transform& target, float x);  // world Euler angles (x, 0, 0)
    static void SetOnlyGlobalEulerY(engine::Transform& target, float y);  // world Euler angles (0, y, 0)
    static void SetOnlyGlobalEulerZ(engine::Transform& target, float z);  // world Euler angles (0, 0, z)

    static void ResetLocalRot(engine::Transform& target);                 // local Euler angles (0, 0, 0)
    static void SetLocalEulerX(engine::Transform& target, float x);       // local x angle, keeps y and z
    static void SetLocalEulerY(engine::Transform& target, float y);       // local y angle, keeps x and z
    static void SetLocalEulerZ(engine::Transform& target, float z);       // local z angle, keeps x and y
    static void SetOnlyLocalEulerX(engine::Transform& target, float x);   // local Euler angles (x, 0, 0)
    static void SetOnlyLocalEulerY(engine::Transform& target, float y);   // local Euler angles (0, y, 0)
    static void SetOnlyLocalEulerZ(engine::Transform& target, float z);   // local Euler angles (0, 0, z)

    static void ResetScale(engine::Transform& target);                           // local scale (1, 1, 1)
    static void SetScale(engine::Transform& target, float x, float y, float z);  // local scale (x, y, z)
    static void SetLocalScaleX(engine::Transform& target, float x);              // local scale x, keeps y and z
    static void SetLocalScaleY(engine::Transform& target, float y);              // local scale y, keeps x and z
    static void SetLocalScaleZ(engine::Transform& target, float z);              // local scale z, keeps x and y
};

}  // namespace game
