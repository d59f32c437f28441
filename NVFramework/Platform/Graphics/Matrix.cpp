/*
 * Keeps the six affine elements in double and combines matrices through Then. Translate and Scale
 * each build a plain matrix and hand it to Multiply.
 */
#include "Platform/Graphics/Matrix.h"

#include <cmath>
#include <initializer_list>

namespace NV::Platform
{
Matrix Matrix::Then(const Matrix& first, const Matrix& second)
{
    Matrix result;
    // This is the row-vector product: first's translation is carried through second's linear part
    // before second's own translation is added.
    result.mM11 = first.mM11 * second.mM11 + first.mM12 * second.mM21;
    result.mM12 = first.mM11 * second.mM12 + first.mM12 * second.mM22;
    result.mM21 = first.mM21 * second.mM11 + first.mM22 * second.mM21;
    result.mM22 = first.mM21 * second.mM12 + first.mM22 * second.mM22;
    result.mDx = first.mDx * second.mM11 + first.mDy * second.mM21 + second.mDx;
    result.mDy = first.mDx * second.mM12 + first.mDy * second.mM22 + second.mDy;
    return result;
}

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
    : mM11(m11), mM12(m12), mM21(m21), mM22(m22), mDx(dx), mDy(dy)
{
}

void Matrix::Translate(float dx, float dy, MatrixOrder order)
{
    Multiply(Matrix(1, 0, 0, 1, dx, dy), order);
}

void Matrix::Scale(float sx, float sy, MatrixOrder order)
{
    Multiply(Matrix(sx, 0, 0, sy, 0, 0), order);
}

void Matrix::Multiply(const Matrix& other, MatrixOrder order)
{
    *this = order == MatrixOrder::Prepend ? Then(other, *this) : Then(*this, other);
}

PointF Matrix::TransformPoint(PointF point) const
{
    return {static_cast<float>(mM11 * point.x + mM21 * point.y + mDx),
            static_cast<float>(mM12 * point.x + mM22 * point.y + mDy)};
}

bool Matrix::IsInvertible() const
{
    for (const double value : {mM11, mM12, mM21, mM22, mDx, mDy})
        if (!std::isfinite(value))
            return false;
    const double determinant = mM11 * mM22 - mM12 * mM21;
    // A determinant that overflows to infinity also counts as not invertible.
    return std::isfinite(determinant) && determinant != 0;
}

bool Matrix::IsIdentity() const
{
    return mM11 == 1 && mM12 == 0 && mM21 == 0 && mM22 == 1 && mDx == 0 && mDy == 0;
}
} // namespace NV::Platform
