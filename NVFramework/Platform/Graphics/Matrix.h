#pragma once
// Matrix: an affine transformation of the plane, as the layer's transforms and path transforms
// use it. A point (x, y) maps to
//     x' = m11 x + m21 y + dx
//     y' = m12 x + m22 y + dy
// A new matrix is the identity.
#include "Platform/Graphics/DrawingTypes.h"

namespace NV::Platform
{
class Matrix
{
public:
    Matrix() = default;
    Matrix(float m11, float m12, float m21, float m22, float dx, float dy);

    // Combine this matrix with a translation, a scaling or another matrix, in the given order.
    void Translate(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
    void Scale(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
    void Multiply(const Matrix& other, MatrixOrder order = MatrixOrder::Prepend);

    PointF TransformPoint(PointF point) const;
    // True when every element is finite and the matrix can be undone (a non-zero determinant).
    bool IsInvertible() const;
    bool IsIdentity() const;

    float M11() const { return static_cast<float>(mM11); }
    float M12() const { return static_cast<float>(mM12); }
    float M21() const { return static_cast<float>(mM21); }
    float M22() const { return static_cast<float>(mM22); }
    float Dx() const { return static_cast<float>(mDx); }
    float Dy() const { return static_cast<float>(mDy); }

private:
    // The matrix that applies first, then second.
    static Matrix Then(const Matrix& first, const Matrix& second);

    // Kept in double precision, so that a chain of steps does not drift.
    double mM11 = 1;
    double mM12 = 0;
    double mM21 = 0;
    double mM22 = 1;
    double mDx = 0;
    double mDy = 0;
};
} // namespace NV::Platform
